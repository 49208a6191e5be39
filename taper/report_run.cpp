#include "taper/report_run.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "taper/csv_reader.hpp"
#include "taper/dialogue.hpp"
#include "taper/drawing.hpp"
#include "taper/html_record.hpp"
#include "taper/line_editor.hpp"
#include "taper/progress.hpp"
#include "taper/options.hpp"
#include "taper/reading.hpp"
#include "taper/report_format.hpp"

namespace taper {

namespace {

constexpr const char* kProgram = "taper-report";

constexpr const char* kHelp =
    "Usage: taper-report [OPTION]... [D1 H1 D2 H2]\n"
    "Measure a female taper with two precision spheres and report it in full.\n"
    "\n"
    "D1 and H1 are the small sphere's diameter and the depth to its top, D2 and\n"
    "H2 the large sphere's. Without them taper-report asks for each, with a\n"
    "default; an empty reply keeps it. A reply must be a whole decimal number.\n"
    "\n"
    "  -u, --unit=UNIT      the unit of the readings: in (the default) or mm\n"
    "  -b, --batch=FILE     report every bore of a CSV file (- for standard input):\n"
    "                       rows of id,D1,H1,D2,H2 or D1,H1,D2,H2\n"
    "  -f, --format=FORMAT  text (the default), csv, json (JSON Lines) or html (a\n"
    "                       printable inspection record); with csv, json or html\n"
    "                       the title and prompts go to standard error\n"
    "  -o, --output=FILE    write the report into FILE instead of standard output\n"
    "      --operator=NAME  who measured, and\n"
    "      --part=TEXT      what was measured, for the record\n"
    "      --date=DATE      the record's date, ISO 8601 (default SOURCE_DATE_EPOCH\n"
    "                       or now)\n"
    "\n"
    "The uncertainty of the angle, by first-order propagation:\n"
    "      --u-depth=U      standard uncertainty of one depth reading\n"
    "                       (default 0.0001 in, 0.002 mm)\n"
    "      --u-diameter=U   standard uncertainty of one sphere diameter\n"
    "                       (default 0.00005 in, 0.001 mm)\n"
    "      --r-depth=R      correlation between the two depths, -1 to 1 (default 0)\n"
    "      --r-diameter=R   correlation between the two diameters (default 0)\n"
    "      --coverage=K     coverage factor of the expanded uncertainty (default 2)\n"
    "\n"
    "Holding the bore to a standard:\n"
    "      --standard=NAME  compare with this standard taper (any letter case)\n"
    "      --list-standards show the standard tapers and exit\n"
    "      --tolerance=T    allow +-T seconds of arc on the included angle, or\n"
    "      --tolerance=LOW:HIGH  a deviation from LOW to HIGH; gives a verdict\n"
    "\n"
    "      --svg=FILE       draw the bore's section to scale, or a batch's run chart,\n"
    "                       as SVG into FILE\n"
    "\n"
    "      --no-edit        read plain lines at a terminal too, without line editing\n"
    "  -q, --quiet          no progress line on long batches\n"
    "\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Rows of a batch in a row with one id are repeated readings of one bore, also\n"
    "reported by their mean. Use -- before readings that start with '-':\n"
    "taper-report -- 0.5 -2 0.75 -3\n"
    "\n"
    "Exit status: 0 all reported; 1 a reading or row refused, no finite result,\n"
    "or a write error; 2 a usage error; 3 a bore that does not conform or is in\n"
    "doubt.\n";

// The four readings in the order they are asked and written.
struct Prompt {
  const char* name;
  double SphereReadings::*reading;
  bool diameter;
};
constexpr Prompt kPrompts[] = {
    {"Diameter of small sphere", &SphereReadings::small_diameter, true},
    {"Depth to top of small sphere", &SphereReadings::small_depth, false},
    {"Diameter of large sphere", &SphereReadings::large_diameter, true},
    {"Depth to top of large sphere", &SphereReadings::large_depth, false},
};

constexpr const char* kNotPositive = "the diameter of a sphere must be greater than 0";

// Why a text is not a reading of its kind, or empty when it is one.
std::string refusal(const Reading& reading, std::string_view text, bool diameter) {
  if (reading.kind != ReadingKind::number) return quoted(text) + " is not a number";
  if (diameter && !(reading.value > 0)) return kNotPositive;
  return "";
}

std::string shortest(double x) {
  std::string text;
  append_number(text, x);
  return text;
}

// Reads one reply line, without its line end; false at end of input. Every
// prompt reads again, so a terminal's end of input ends only one reply.
bool read_reply(std::string& line) {
  line.clear();
  std::clearerr(stdin);
  int c;
  while ((c = std::getc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  return c == '\n' || !line.empty();
}

// Asks the four prompts on `prompts`. At a terminal a refused reply is
// explained and asked again, and the replies are edited through the line
// editor, where Up brings back the refused reply, the default and the
// earlier replies; from a pipe or a file a refused reply ends the run:
// false, after the message naming its line.
bool ask_strictly(std::FILE* prompts, const Options& options, SphereReadings& readings) {
  const Unit& unit = *options.unit;
  const bool terminal = ::isatty(STDIN_FILENO) == 1;
  std::optional<LineEditor> editor;
  if (terminal && !options.no_edit && LineEditor::available() && ::isatty(::fileno(prompts)) == 1) {
    editor.emplace(prompts);
  }
  readings = unit.defaults;
  std::size_t line_number = 0;
  std::string line;
  std::vector<std::string> earlier;  // the replies taken so far
  for (const Prompt& prompt : kPrompts) {
    const std::string shown = shortest(unit.defaults.*prompt.reading);
    const std::string text = std::string(prompt.name) + " [" + shown + "] ? ";
    std::string refused;
    for (;;) {
      if (editor) {
        std::vector<std::string> recall = earlier;
        recall.push_back(shown);
        if (!refused.empty()) recall.push_back(refused);
        const std::optional<std::string> reply = editor->read(text, recall);
        if (!reply) break;  // end of input keeps the default
        line = *reply;
      } else {
        std::fputs(text.c_str(), prompts);
        std::fflush(prompts);  // the prompt is seen before the reply is awaited
        if (!read_reply(line)) break;
      }
      ++line_number;
      const Reading reading = parse_reading(line);
      if (reading.kind == ReadingKind::empty) break;
      const std::string why = refusal(reading, line, prompt.diameter);
      if (why.empty()) {
        readings.*prompt.reading = reading.value;
        earlier.push_back(line);
        break;
      }
      if (!terminal) {
        std::fprintf(stderr, "%s: line %zu: %s\n", kProgram, line_number, why.c_str());
        return false;
      }
      std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
      refused = line;
    }
  }
  return true;
}

// Reads the four readings given as arguments; false after a message when
// one is refused.
bool read_arguments(const Options& options, SphereReadings& readings) {
  for (int i = 0; i < 4; ++i) {
    const char* text = options.readings[static_cast<std::size_t>(i)];
    const Reading reading = parse_reading(text);
    const std::string why = refusal(reading, text, kPrompts[i].diameter);
    if (!why.empty()) {
      std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
      return false;
    }
    readings.*kPrompts[i].reading = reading.value;
  }
  return true;
}

// A bore's report in the chosen format, for a single bore or a row of a
// batch.
void append_bore(std::string& out, const Bore& bore, const Options& options, std::size_t line) {
  const Context context{*options.unit, options.criteria};
  switch (options.format) {
    case Format::text:
      if (options.batch != nullptr) {
        out += "\nBore " + printable(bore.id, 200);
        out += " (line " + std::to_string(line) + ")\n";
      }
      out += result_lines(bore.measurement).text;
      append_text_report(out, bore, context);
      break;
    case Format::csv:
      append_csv_row(out, bore, context);
      break;
    case Format::json:
      append_json_row(out, bore, context);
      break;
    case Format::html:  // a record of its own: see HtmlBatch
      break;
  }
}

// A group of repeated readings, after its rows.
void append_group(std::string& out, const Group& group, const Options& options) {
  const Context context{*options.unit, options.criteria};
  switch (options.format) {
    case Format::text:
      append_text_group(out, group, context);
      break;
    case Format::csv:
      append_csv_group(out, group, context);
      break;
    case Format::json:
      append_json_group(out, group, context);
      break;
    case Format::html:
      break;
  }
}

// A bore that does not conform, or whose verdict is in doubt, ends the run
// with status 3.
bool fails_verdict(Verdict verdict) { return verdict == Verdict::does_not_conform || verdict == Verdict::in_doubt; }

// A bore with its report and appraisal, or with the reason it has none.
Bore bore_of(std::string_view id, const SphereReadings& readings, const Options& options) {
  Bore bore{id, readings, measure(readings), {}, {}};
  bore.report = describe(readings, bore.measurement, *options.unit);
  if (bore.report.failure == nullptr) {
    bore.appraisal = appraise(bore.measurement, bore.report, *options.unit, options.criteria);
  }
  return bore;
}

// Writes a drawing into its file; false after a message when it cannot.
bool write_drawing(const char* path, const std::string& svg) {
  std::FILE* file = std::fopen(path, "wb");
  bool written = file != nullptr && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, quoted(path).c_str(), std::strerror(errno));
  return written;
}

void list_standards(const Unit& unit) {
  std::printf("Standard                   per foot  included angle  ratio     gauge diameter\n");
  for (const StandardTaper& s : standard_tapers()) {
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "1:%.3f", 12 / s.per_foot);
    const double angle = included_angle_of(s.per_foot);
    if (s.gauge_diameter > 0) {
      std::printf("%-26s %8.5f %11.4f deg  %-9s %9.4f %s\n", s.name, s.per_foot, angle, ratio,
                  s.gauge_diameter * (unit.inch ? 1 : kMillimetresPerInch), unit.name);
    } else {
      std::printf("%-26s %8.5f %11.4f deg  %s\n", s.name, s.per_foot, angle, ratio);
    }
  }
}

int report_one_bore(const Options& options) {
  SphereReadings readings{};
  if (options.readings.empty()) {
    // The prompts stay with the user when the report is data or goes to a file.
    std::FILE* prompts = options.format == Format::text && options.output == nullptr ? stdout : stderr;
    std::fputs("\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n", prompts);
    if (!ask_strictly(prompts, options, readings)) return finish(kProgram, 1);
  } else if (!read_arguments(options, readings)) {
    return finish(kProgram, 1);
  }
  const Bore bore = bore_of("1", readings, options);
  errno = 0;  // from here on errno tells why a write failed
  if (bore.report.failure != nullptr) return fail(kProgram, bore.report.failure);
  std::string out;
  const Context context{*options.unit, options.criteria};
  if (options.format == Format::csv) append_csv_header(out, context);
  if (options.format == Format::html) {
    out = html_single(bore, context, {options.date, options.operator_name, options.part});
  } else {
    append_bore(out, bore, options, 1);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (options.svg != nullptr && !write_drawing(options.svg, section_svg(bore, {*options.unit, options.criteria}))) {
    return finish(kProgram, 1);
  }
  return finish(kProgram, fails_verdict(bore.appraisal.judgement.verdict) ? 3 : 0);
}

// The smallest, mean and largest included angle of a batch's bores.
struct Spread {
  std::size_t count = 0;
  double smallest = 0, largest = 0, sum = 0;
  void add(double x) {
    if (count == 0 || x < smallest) smallest = x;
    if (count == 0 || x > largest) largest = x;
    sum += x;
    ++count;
  }
};

const char* csv_failure(CsvReader::Status status) {
  switch (status) {
    case CsvReader::Status::too_long:
      return "the line is longer than 64 KiB";
    case CsvReader::Status::unclosed_quote:
      return "a quoted field is not closed before the end of the file";
    case CsvReader::Status::text_after_quote:
      return "a quoted field has text after its closing quote";
    default:
      return "the row cannot be read";
  }
}

int report_batch(const Options& options) {
  const bool from_stdin = std::strcmp(options.batch, "-") == 0;
  const std::string name = from_stdin ? "(standard input)" : printable(options.batch, 200);
  const int fd = from_stdin ? STDIN_FILENO : ::open(options.batch, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "%s: cannot open %s: %s\n", kProgram, quoted(options.batch).c_str(), std::strerror(errno));
    return 1;
  }
  CsvReader reader(fd, stdout);
  struct stat file {};
  const bool regular = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
  Progress progress(!options.quiet, regular ? static_cast<std::uint64_t>(file.st_size) : 0);
  std::size_t read = 0, refused = 0;
  bool header_allowed = true;  // the first row may be a header
  Spread spread;
  std::string out;
  const Context context{*options.unit, options.criteria};
  if (options.format == Format::csv) append_csv_header(out, context);
  // Consecutive rows with one id are one bore: the verdict that counts is
  // the group's, or the row's when it stands alone.
  Group group;
  const bool html = options.format == Format::html;
  HtmlBatch record(context, {options.date, options.operator_name, options.part});
  RunChart chart;  // kept only for a drawing or the record
  Verdict row_verdict = Verdict::none;
  std::size_t verdicts[4] = {};
  auto close_group = [&] {
    if (group.size() == 0) return;
    if (group.size() > 1) {
      append_group(out, group, options);
      if (html) record.add(group);
      if (options.svg != nullptr || html) chart.add(group, context);
    }
    ++verdicts[static_cast<int>(group.size() > 1 ? group.judgement(context).verdict : row_verdict)];
    group.clear();
  };
  auto refuse = [&](const std::string& why) {
    progress.clear();
    ++refused;
    std::fprintf(stderr, "%s: %s:%zu: %s\n", kProgram, name.c_str(), reader.line(), why.c_str());
    if (html) record.refuse(reader.line(), why);
  };
  int status = 0;
  errno = 0;
  for (CsvReader::Status s; (s = reader.next()) != CsvReader::Status::end;) {
    progress.update(read - refused, refused, reader.consumed());
    if (s == CsvReader::Status::read_error) {
      std::fprintf(stderr, "%s: %s: read error: %s\n", kProgram, name.c_str(), std::strerror(reader.failure()));
      status = 1;
      break;
    }
    const bool may_be_header = header_allowed;
    header_allowed = false;
    if (s != CsvReader::Status::record) {
      ++read;
      refuse(csv_failure(s));
      continue;
    }
    const std::size_t fields = reader.size();
    if (fields != 4 && fields != 5) {
      ++read;
      refuse("expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found " + std::to_string(fields));
      continue;
    }
    const std::size_t first = fields - 4;
    Reading readings[4];
    std::string why;
    bool any_number = false;
    for (std::size_t i = 0; i < 4; ++i) {
      readings[i] = parse_reading(reader.field(first + i));
      any_number = any_number || readings[i].kind == ReadingKind::number;
      if (why.empty()) why = refusal(readings[i], reader.field(first + i), kPrompts[i].diameter);
    }
    if (may_be_header && !any_number) continue;  // a header names the fields
    ++read;
    if (!why.empty()) {
      refuse(why);
      continue;
    }
    const std::string line_id = fields == 4 ? std::to_string(reader.line()) : "";
    const Bore bore = bore_of(fields == 4 ? std::string_view(line_id) : reader.field(0),
                              {readings[0].value, readings[1].value, readings[2].value, readings[3].value}, options);
    if (bore.report.failure != nullptr) {
      refuse(bore.report.failure);
      continue;
    }
    spread.add(bore.report.included_angle);
    if (bore.id != group.id()) close_group();
    group.add(bore, context);
    row_verdict = bore.appraisal.judgement.verdict;
    if (options.svg != nullptr || html) chart.add(bore, context, reader.line());
    if (html) record.add(bore, reader.line());
    append_bore(out, bore, options, reader.line());
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
    if (std::ferror(stdout)) break;  // finish says why
  }
  if (!from_stdin) ::close(fd);
  progress.clear();
  close_group();
  if (html) out = record.page(name, read, verdicts, chart);
  std::fwrite(out.data(), 1, out.size(), stdout);  // the last group, a CSV header with no row after it, the record
  if (options.format == Format::text && !std::ferror(stdout)) {
    std::printf("\nRows reported         %zu\n", spread.count);
    if (spread.count > 0) {
      std::printf("Included angle        smallest %.4f deg, mean %.4f deg, largest %.4f deg\n", spread.smallest,
                  spread.sum / static_cast<double>(spread.count), spread.largest);
    }
    if (options.criteria.has_tolerance) {
      std::printf("Verdicts              %zu conform, %zu do not conform, %zu in doubt\n",
                  verdicts[static_cast<int>(Verdict::conforms)], verdicts[static_cast<int>(Verdict::does_not_conform)],
                  verdicts[static_cast<int>(Verdict::in_doubt)]);
    }
  }
  if (options.svg != nullptr && !write_drawing(options.svg, chart.svg(context))) status = 1;
  if (refused > 0) {
    std::fprintf(stderr, "%s: %zu rows read, %zu reported, %zu refused\n", kProgram, read, read - refused, refused);
    status = 1;
  }
  if (status == 0 && (verdicts[static_cast<int>(Verdict::does_not_conform)] > 0 ||
                      verdicts[static_cast<int>(Verdict::in_doubt)] > 0)) {
    status = 3;
  }
  return finish(kProgram, status);
}

}  // namespace

int run_taper_report(int argc, char** argv) {
  const ParsedOptions parsed = parse_options(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\nTry 'taper-report --help' for more information.\n", kProgram, parsed.error.c_str());
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(kHelp, stdout);
    return finish(kProgram, 0);
  }
  if (options.version) {
    std::puts("taper-report " TAPER_VERSION);
    return finish(kProgram, 0);
  }
  if (options.list_standards) {
    list_standards(*options.unit);
    return finish(kProgram, 0);
  }
  if (options.output != nullptr && std::freopen(options.output, "w", stdout) == nullptr) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, quoted(options.output).c_str(), std::strerror(errno));
    return 1;
  }
  return options.batch != nullptr ? report_batch(options) : report_one_bore(options);
}

}  // namespace taper
