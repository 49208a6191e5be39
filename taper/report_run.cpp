/*
 * Runs the taper-report command from its arguments to its exit status. Options that only print are
 * answered first; then standard output is pointed at the chosen file, if any, and a batch or a
 * single bore is reported. A single bore's four readings come from the arguments or from prompts,
 * and both ways go through kPrompts, whose pointers to members say which field each reading fills.
 * The bore is then computed in full and formatted into one string before the report is written, so
 * a refused reading or a failed computation leaves no partial report.
 */
#include "taper/report_run.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "taper/batch_run.hpp"
#include "taper/dialogue.hpp"
#include "taper/drawing.hpp"
#include "taper/html_record.hpp"
#include "taper/line_editor.hpp"
#include "taper/options.hpp"
#include "taper/reading.hpp"
#include "taper/report_format.hpp"
#include "taper/run_common.hpp"

namespace taper {

namespace {

// Plain text that nothing ties to the parser: the defaults, option names and exit statuses are
// spelled out here and have to be changed by hand along with the code.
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

// Used for a prompt's default. Because the text reads back as the same double, recalling the
// default in the editor and entering it gives the same value as an empty reply.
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
  // An int, not a char, so that EOF stays distinct from every byte that can be read.
  int c;
  while ((c = std::getc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  // A last line without a line end still counts as a reply, and a bare line end is an empty reply.
  // Only an end of input with nothing before it gives false.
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
  // Editing needs a terminal on both sides, standard input for the keys and `prompts` for the
  // display. With prompts redirected, plain lines are read even though the user types at a
  // terminal.
  if (terminal && !options.no_edit && LineEditor::available() && ::isatty(::fileno(prompts)) == 1) {
    editor.emplace(prompts);
  }
  // Each reading starts at its default, so leaving the loop below without storing anything is what
  // keeps it.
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
        // The newest entry goes last. With 0.5 taken earlier, a default of 0.75 and a refused
        // 0.7x, the list is 0.5, 0.75, 0.7x, and Up meets 0.7x first.
        std::vector<std::string> recall = earlier;
        recall.push_back(shown);
        if (!refused.empty()) recall.push_back(refused);
        const std::optional<std::string> reply = editor->read(text, recall);
        if (!reply) break;  // end of input keeps the default
        line = *reply;
      } else {
        std::fputs(text.c_str(), prompts);
        std::fflush(prompts);  // the prompt is seen before the reply is awaited
        // End of input keeps this default and moves on to the next prompt. A pipe that ends after
        // two replies therefore leaves the last two readings at their defaults, and the run goes
        // on.
        if (!read_reply(line)) break;
      }
      ++line_number;
      const Reading reading = parse_reading(line);
      // Tested before refusal, since an empty reply is a valid answer here. It isn't added to the
      // earlier replies either.
      if (reading.kind == ReadingKind::empty) break;
      const std::string why = refusal(reading, line, prompt.diameter);
      if (why.empty()) {
        readings.*prompt.reading = reading.value;
        earlier.push_back(line);
        break;
      }
      // Nobody can correct a piped reply, and asking again would take the next line, meant for
      // another prompt, as this reading.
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
  // The caller must have made sure that there are four readings. They are taken in the order of
  // kPrompts, the same order in which the prompts ask.
  for (int i = 0; i < 4; ++i) {
    const char* text = options.readings[static_cast<std::size_t>(i)];
    const Reading reading = parse_reading(text);
    const std::string why = refusal(reading, text, kPrompts[i].diameter);
    if (!why.empty()) {
      std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
      return false;
    }
    // Readings before a refused one are already stored, so `readings` is to be used only when the
    // result is true.
    readings.*kPrompts[i].reading = reading.value;
  }
  return true;
}

// Prints the table on standard output. Tapers and angles don't depend on the unit; only the gauge
// diameter is converted.
void list_standards(const Unit& unit) {
  std::printf("Standard                   per foot  included angle  ratio     gauge diameter\n");
  for (const StandardTaper& s : standard_tapers()) {
    char ratio[32];
    // per_foot is inches of diameter per 12 inches of length, so 0.6 per foot gives 12 / 0.6,
    // shown as 1:20.000.
    std::snprintf(ratio, sizeof ratio, "1:%.3f", 12 / s.per_foot);
    const double angle = included_angle_of(s.per_foot);
    // Gauge diameters are kept in inches: 0.5 is shown as 0.5000 in inches and as 12.7000 in
    // millimetres. A standard without a positive one gets a row that ends at the ratio.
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
  // Checked before anything is formatted, so a bore without a result doesn't even leave a CSV
  // header behind.
  if (bore.report.failure != nullptr) return fail(kProgram, bore.report.failure);
  std::string out;
  const Context context{*options.unit, options.criteria};
  if (options.format == Format::csv) append_csv_header(out, context);
  if (options.format == Format::html) {
    // The HTML record is a whole document and replaces `out`, which is still empty here because
    // only CSV puts a header in it.
    out = html_single(bore, context, {options.date, options.operator_name, options.part});
  } else {
    append_bore(out, bore, options, 1);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // The drawing comes after the report, so the report has already been handed to stdout if the
  // drawing fails. Status 1 then takes precedence over the verdict's 3.
  if (options.svg != nullptr && !write_drawing(options.svg, section_svg(bore, {*options.unit, options.criteria}))) {
    return finish(kProgram, 1);
  }
  return finish(kProgram, fails_verdict(bore.appraisal.judgement.verdict) ? 3 : 0);
}

}  // namespace

// The order of the checks matters: a usage error comes before everything, and help wins over
// version, and version over the list of standards.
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
  // Placed after the options that only print, so --help with --output still shows on the real
  // standard output and leaves the file alone. It must come before either report, since from here
  // on whatever is written to stdout lands in the file; mode "w" creates or empties it before the
  // first reading is taken.
  if (options.output != nullptr && std::freopen(options.output, "w", stdout) == nullptr) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, quoted(options.output).c_str(), std::strerror(errno));
    return 1;
  }
  return options.batch != nullptr ? report_batch(options) : report_one_bore(options);
}

}  // namespace taper
