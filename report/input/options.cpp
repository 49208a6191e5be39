#include "report/input/options.hpp"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>
#include <string_view>

#include "report/escape.hpp"
#include "report/input/reading.hpp"

namespace taper {

// What --help shows before the options and after them.
const char* const kHelpHead =
    "Usage: taper-report [OPTION]... [D1 H1 D2 H2 [D3 H3]...]\n"
    "  or:  taper-report [OPTION]... --spheres=D1,D2[,D3...] [H1 H2 [H3]...]\n"
    "  or:  taper-report [OPTION]... --batch=FILE\n"
    "  or:  taper-report [OPTION]... --session=FILE\n"
    "Measure a female taper with two precision spheres, or more for its form, and\n"
    "report it in full.\n"
    "\n"
    "D1 and H1 are the small sphere's diameter and the depth to its top, D2 and\n"
    "H2 the large sphere's. A third sphere and more (D3 H3 ...), in any order,\n"
    "measure the form of the wall too: the cone is fitted through every centre.\n"
    "Without them taper-report asks for each, with a default when there are two\n"
    "spheres and neither a verdict is asked nor --spheres given; an empty reply\n"
    "keeps it, and the report marks it as not measured.\n"
    "A reply must be a whole decimal number; from a pipe or a file, the input\n"
    "must hold all of them.\n"
    "\n";

const char* const kHelpTail =
    "\n"
    "Rows of a batch in a row with one id are repeated readings of one bore,\n"
    "reported by their mean, which alone has a verdict. Use -- before readings\n"
    "that start with '-': taper-report -- 0.5 -2 0.75 -3\n"
    "\n"
    "Exit status: 0 every bore reported and, with a tolerance, conforming; 1 a\n"
    "reading or row refused, no finite result, or a write error; 2 a usage error;\n"
    "3 a bore that does not conform, or a set-up that a study finds not capable;\n"
    "4 a bore in doubt and none that does not conform; 130 Ctrl-C. In a batch the\n"
    "first of 1, 3 and 4 in that order wins.\n";

namespace {

// An option's value chosen by name from a table.
template <typename T>
struct Choice {
  // Compared exactly, letter case included, and also printed in the message that lists the
  // choices.
  const char* name;
  T value;
};
constexpr Choice<const Unit*> kUnits[] = {{"in", &kInch}, {"mm", &kMillimetre}};
// The value is written to Options::type1, so naming the one study is what switches it on.
constexpr Choice<bool> kStudies[] = {{"type1", true}};
constexpr Choice<Details> kDetailChoices[] = {
    {"all", Details::all}, {"failing", Details::failing}, {"none", Details::none}};
// A tab is asked for by the word, while the other two separators stand for themselves.
constexpr Choice<char> kDelimiters[] = {{",", ','}, {";", ';'}, {"tab", '\t'}};

// The names as a choice between them: "a, b or c".
std::string one_of(const std::vector<const char*>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

// The value named `text`, or an error that lists the names: "invalid WHAT
// 'x' (choose a, b or c)".
template <typename T>
bool choose(const char* what, std::string_view text, std::span<const Choice<T>> choices, T& value, std::string& error) {
  std::vector<const char*> names;
  for (const Choice<T>& choice : choices) {
    if (text == choice.name) {
      value = choice.value;
      return true;
    }
    names.push_back(choice.name);
  }
  error = std::string("invalid ") + what + " " + quoted(text) + " (choose " + one_of(names) + ")";
  return false;
}

// The names of the formats, or of those that have a list of standards.
std::string format_names(bool with_standards) {
  std::vector<const char*> names;
  for (const FormatRow& row : formats()) {
    if (!with_standards || row.standards != nullptr) names.push_back(row.name);
  }
  return one_of(names);
}

// -f's format, by its name in the table of formats.
bool format_of(const char* name, Format& format, std::string& error) {
  const FormatRow* row = find_format(name);
  if (row == nullptr) {
    error = "invalid format " + quoted(name) + " (choose " + format_names(false) + ")";
    return false;
  }
  format = row->format;
  return true;
}

// The options as written, where their meaning depends on others (the unit
// gives the instruments' defaults) or waits for the whole command line.
struct Given {
  const char *u_depth = nullptr, *u_diameter = nullptr, *r_depth = nullptr, *r_diameter = nullptr, *coverage = nullptr,
             *standard = nullptr, *tolerance = nullptr, *cone_length = nullptr, *spheres = nullptr;
  const char *reference = nullptr, *share = nullptr, *spread = nullptr, *spheres_count = nullptr;
  bool help = false, version = false, list_standards = false, list_tolerance_grades = false;
  bool format = false, delimiter = false;  // given at all, even as the default
};

// The time of the run, ISO 8601 in UTC: SOURCE_DATE_EPOCH when set, so that
// a record can be made again byte for byte, or now.
bool date_of_run(std::string& date, std::string& error) {
  std::time_t when = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // A record's dates are ISO 8601's four-digit years: up to 9999-12-31T23:59:59Z.
    constexpr long long kLastSecond = 253402300799;
    if (*epoch == '\0' || *end != '\0' || errno != 0 || seconds < 0 || seconds > kLastSecond) {
      error = "invalid SOURCE_DATE_EPOCH " + quoted(epoch) + " (seconds since 1970, up to the end of the year 9999)";
      return false;
    }
    when = static_cast<std::time_t>(seconds);
  }
  std::tm utc{};
  char text[64];
  if (::gmtime_r(&when, &utc) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0) {
    error = "the date of the run is beyond the calendar";
    return false;
  }
  date = text;
  return true;
}

// The option's value as a number in [low, high], or an error.
bool number_in(const char* option, const char* text, double low, double high, const char* range, double& value,
               std::string& error) {
  const Reading reading = parse_reading(text);
  // Both ends belong to the range, so a caller that must exclude one tests again afterwards.
  // HUGE_VAL as `high` means no upper limit.
  if (reading.kind == ReadingKind::number && reading.value >= low && reading.value <= high) {
    value = reading.value;
    return true;
  }
  error = std::string("invalid ") + option + " " + quoted(text) + " (" + range + ")";
  return false;
}

// The option's value as a number greater than 0, or an error.
bool positive(const char* option, const char* text, const char* what, double& value, std::string& error) {
  // Unlike number_in this leaves out 0 itself and sets no upper limit; `what` is the wording that
  // the message puts in brackets.
  const Reading reading = parse_reading(text);
  if (reading.kind == ReadingKind::number && reading.value > 0) {
    value = reading.value;
    return true;
  }
  error = std::string("invalid ") + option + " " + quoted(text) + " (" + what + ")";
  return false;
}

// "T" for plus or minus T, or "LOW:HIGH", in seconds of arc.
bool tolerance_of(const char* text, Criteria& c, std::string& error) {
  const std::string value = text;
  const std::size_t colon = value.find(':');
  const char* const kWhat = "a number of seconds of arc 0 or more, or LOW:HIGH with LOW <= HIGH";
  double low, high;
  if (colon == std::string::npos) {
    // A single number is a half-width, so a negative one is refused; --tolerance=30 becomes -30 to
    // 30.
    if (!number_in("--tolerance", text, 0, HUGE_VAL, kWhat, high, error)) return false;
    low = -high;
  } else {
    const Reading l = parse_reading(value.substr(0, colon)), h = parse_reading(value.substr(colon + 1));
    // Either limit may be negative, and equal limits are allowed; only the order is checked.
    // -10:20 gives low -10 and high 20.
    if (l.kind != ReadingKind::number || h.kind != ReadingKind::number || l.value > h.value) {
      error = "invalid --tolerance " + quoted(text) + " (" + kWhat + ")";
      return false;
    }
    low = l.value;
    high = h.value;
  }
  // The criteria are touched only after both limits have been accepted.
  c.has_tolerance = true;
  c.low = low;
  c.high = high;
  return true;
}

// A tolerance that names an AT grade: it starts with "AT", in any case.
bool names_grade(std::string_view text) {
  // Only the two letters are looked at: a malformed grade such as "ATx" still counts as one, so
  // that its message speaks of grades and not of seconds of arc.
  return text.size() >= 2 && (text[0] == 'A' || text[0] == 'a') && (text[1] == 'T' || text[1] == 't');
}

// "ATg", "ATg+" or "ATg-" with g from 1 to 12, for a cone `cone_length`
// long in `unit`: the grade's AT_alpha about the nominal included angle.
bool graded_tolerance(const char* text, const char* cone_length, const Unit& unit, Criteria& c, std::string& error) {
  GradedTolerance t;
  std::string_view digits = std::string_view(text).substr(2);
  if (!digits.empty() && (digits.back() == '+' || digits.back() == '-')) {
    t.side = digits.back() == '+' ? GradeSide::plus : GradeSide::minus;
    digits.remove_suffix(1);
  }
  const bool whole = !digits.empty() && digits.size() <= 2 && digits[0] != '0' &&
                     digits.find_first_not_of("0123456789") == std::string_view::npos;
  t.grade = whole ? std::atoi(std::string(digits).c_str()) : 0;
  if (t.grade < kFirstGrade || t.grade > kLastGrade) {
    error = "invalid --tolerance " + quoted(text) + " (an AT grade AT1 to AT12, with + or - for one side only)";
    return false;
  }
  if (cone_length == nullptr) {
    error = "--tolerance=" + std::string(text) + " needs --cone-length (the cone's length on the drawing)";
    return false;
  }
  const char* const kLengths = "the cone length must be from 6 mm to 630 mm";
  if (!positive("--cone-length", cone_length, kLengths, t.cone_length, error)) return false;
  t.cone_length_mm = unit.inch ? t.cone_length * kMillimetresPerInch : t.cone_length;
  t.band = length_band(t.cone_length_mm);
  if (t.band < 0) {
    // The millimetres with the digits that keep them outside the range:
    // 5.99999 mm, never a rounded 6.
    char mm[64] = "";
    for (int precision = 6; unit.inch && precision <= 17; ++precision) {
      std::snprintf(mm, sizeof mm, "%.*g", precision, t.cone_length_mm);
      if (length_band(std::strtod(mm, nullptr)) < 0) break;
    }
    error = "invalid --cone-length " + quoted(cone_length) + " (" + kLengths +
            (unit.inch ? "; " + std::string(cone_length) + " in is " + mm + " mm" : "") + ")";
    return false;
  }
  t.at_alpha_urad = at_alpha_urad(t.grade, t.band);
  const double at = t.at_alpha_urad * 1e-6 * kArcSecondsPerRadian;
  c.has_tolerance = true;
  c.low = t.side == GradeSide::both ? -at / 2 : t.side == GradeSide::plus ? 0 : -at;
  c.high = t.side == GradeSide::both ? at / 2 : t.side == GradeSide::plus ? at : 0;
  c.grade = t;
  return true;
}

// The tolerance, once the standard and the unit are known: in seconds of
// arc, or as an AT grade with its cone length. A study needs no standard.
bool resolve_tolerance(const Given& given, const Unit& unit, bool study, Criteria& c, std::string& error) {
  const bool graded = given.tolerance != nullptr && names_grade(given.tolerance);
  if (given.cone_length != nullptr && !graded) {
    error = "--cone-length goes with --tolerance=ATg";
    return false;
  }
  if (given.tolerance == nullptr) return true;
  if (c.standard == nullptr && !study) {
    error = "--tolerance needs --standard";
    return false;
  }
  // ISO 1947's grades are for cones from 1:3 to 1:500 on diameter.
  if (graded && c.standard != nullptr && !(c.standard->per_foot <= 12.0 / 3 && c.standard->per_foot >= 12.0 / 500)) {
    error = "invalid --tolerance " + quoted(given.tolerance) + " (the AT grades are for cones from 1:3 to 1:500, and " +
            c.standard->name + (c.standard->per_foot > 4 ? " is steeper)" : " is slighter)");
    return false;
  }
  return graded ? graded_tolerance(given.tolerance, given.cone_length, unit, c, error)
                : tolerance_of(given.tolerance, c, error);
}

// A type-1 study's options: a batch of readings, the master's reference and
// a tolerance, and the conventions; none of them without the study.
bool resolve_study(const Given& given, Options& o, std::string& error) {
  if (!o.type1) {
    const char* stray = given.reference != nullptr ? "--reference"
                        : given.share != nullptr   ? "--study-share"
                        : given.spread != nullptr  ? "--study-spread"
                                                   : nullptr;
    if (stray != nullptr) error = std::string(stray) + " goes with --study=type1";
    return stray == nullptr;
  }
  if (o.batch == nullptr) {
    error = "--study=type1 needs --batch (the readings of the master)";
    return false;
  }
  if (given.reference == nullptr) {
    error = "--study=type1 needs --reference (the master's included angle, degrees)";
    return false;
  }
  if (given.tolerance == nullptr) {
    error = "--study=type1 needs --tolerance (its width is the study's T)";
    return false;
  }
  if (!positive("--reference", given.reference, "the master's included angle, degrees, between 0 and 180",
                o.study.reference_deg, error)) {
    return false;
  }
  if (!(o.study.reference_deg < 180)) {
    error =
        "invalid --reference " + quoted(given.reference) + " (the master's included angle, degrees, between 0 and 180)";
    return false;
  }
  return (given.share == nullptr ||
          positive("--study-share", given.share, "a share of the tolerance greater than 0", o.study.share, error)) &&
         (given.spread == nullptr || positive("--study-spread", given.spread,
                                              "a number of standard deviations greater than 0", o.study.spread, error));
}

// An option as getopt_long hands it over, its value ("" for a flag), and
// where it goes.
struct Taking {
  const char* value;
  Options& options;
  Given& given;
  std::string& error;
};

void set(const char*& to, const char* value) { to = value; }
void set(bool& to, const char*) { to = true; }

// The option's value kept as written, or its flag set: in the options, or
// in what waits for the whole command line.
template <auto member>
bool keep(Taking& t) {
  if constexpr (requires { t.given.*member; }) {
    set(t.given.*member, t.value);
  } else {
    set(t.options.*member, t.value);
  }
  return true;
}

bool take_unit(Taking& t) { return choose<const Unit*>("unit", t.value, kUnits, t.options.unit, t.error); }

bool take_format(Taking& t) {
  t.given.format = true;
  return format_of(t.value, t.options.format, t.error);
}

bool take_delimiter(Taking& t) {
  t.given.delimiter = true;
  if (choose<char>("--delimiter", t.value, kDelimiters, t.options.delimiter, t.error)) return true;
  t.error = "invalid --delimiter " + quoted(t.value) + " (choose ',', ';' or tab)";
  return false;
}

bool take_details(Taking& t) {
  return choose<Details>("--details", t.value, kDetailChoices, t.options.details, t.error);
}

bool take_study(Taking& t) { return choose<bool>("study", t.value, kStudies, t.options.type1, t.error); }

bool take_jobs(Taking& t) {
  char* end = nullptr;
  errno = 0;
  const unsigned long jobs = t.value[0] >= '0' && t.value[0] <= '9' ? std::strtoul(t.value, &end, 10) : 0;
  if (end == nullptr || *end != '\0' || errno != 0 || jobs < 1 || jobs > kMaxJobs) {
    t.error = "invalid --jobs " + quoted(t.value) + " (a count from 1 to " + std::to_string(kMaxJobs) + ")";
    return false;
  }
  t.options.jobs = static_cast<unsigned>(jobs);
  return true;
}

bool take_record_field(const RecordField& f, Taking& t) {
  if (f.valid != nullptr && !f.valid(t.value)) {
    t.error = std::string("invalid --") + f.option + " " + quoted(t.value) + " (" + f.expected + ")";
    return false;
  }
  t.options.record.*f.member = t.value;
  return true;
}

constexpr int kValue = required_argument, kFlag = no_argument;

// One row per option: --NAME, whether it takes a value, its letter (or 0),
// what it does, and its lines in --help, which shows the rows in order.
// The row without a name stands for the record's fields, one option each.
struct OptionRow {
  const char* name;
  int argument;
  char letter;
  bool (*take)(Taking& t);
  const char* help;
};

constexpr OptionRow kOptions[] = {
    {"unit", kValue, 'u', take_unit, "  -u, --unit=UNIT      the unit of the readings: in (the default) or mm\n"},
    {"batch", kValue, 'b', keep<&Options::batch>,
     "  -b, --batch=FILE     report every bore of a CSV file (- for standard input):\n"
     "                       rows of id,D1,H1,D2,H2 or D1,H1,D2,H2, two more\n"
     "                       fields for each further sphere\n"},
    {"delimiter", kValue, 0, take_delimiter,
     "      --delimiter=SEP  the batch's fields are separated by SEP: , (the\n"
     "                       default), ; or tab\n"},
    {"decimal-comma", kFlag, 0, keep<&Options::decimal_comma>,
     "      --decimal-comma  the batch's readings write 0,600 for 0.6\n"},
    {"header", kFlag, 0, keep<&Options::header>,
     "      --header         the batch's first row is a header of any names; without\n"
     "                       it only one of taper-report's column names (id,d1,h1,...)\n"},
    {"session", kValue, 0, keep<&Options::session>,
     "      --session=FILE   measure bore after bore at the terminal: each bore's\n"
     "                       row is appended to the CSV file FILE as it is read\n"},
    {"no-remarks", kFlag, 0, keep<&Options::no_remarks>,
     "      --no-remarks     the session asks for no remark after each bore\n"},
    {"spheres", kValue, 0, keep<&Given::spheres>,
     "      --spheres=D1,D2[,D3...]  the calibrated sphere diameters for the whole\n"
     "                       run; a reading is then the depths alone, H1 H2 ...\n"},
    {"spheres-count", kValue, 0, keep<&Given::spheres_count>,
     "      --spheres-count=N  the prompts ask for N spheres (default 2)\n"},
    {"format", kValue, 'f', take_format,
     "  -f, --format=FORMAT  text (the default), csv, json (JSON Lines) or html (a\n"
     "                       printable inspection record); with csv, json or html\n"
     "                       the title and prompts go to standard error\n"},
    {"output", kValue, 'o', keep<&Options::output>,
     "  -o, --output=FILE    write the report into FILE instead of standard output;\n"
     "                       FILE is replaced only when the run succeeds\n"},
    {nullptr, kValue, 0, nullptr, nullptr},  // the record's fields
    {"details", kValue, 0, take_details,
     "      --details=WHICH  which bores of a batch the record shows in full: all,\n"
     "                       failing (the default: those that do not conform or are\n"
     "                       in doubt) or none\n"},
    {"u-depth", kValue, 0, keep<&Given::u_depth>,
     "\n"
     "The uncertainty of the angle, by first-order propagation:\n"
     "      --u-depth=U      standard uncertainty of one depth reading\n"
     "                       (default 0.0001 in, 0.002 mm)\n"},
    {"u-diameter", kValue, 0, keep<&Given::u_diameter>,
     "      --u-diameter=U   standard uncertainty of one sphere diameter\n"
     "                       (default 0.00005 in, 0.001 mm)\n"},
    {"r-depth", kValue, 0, keep<&Given::r_depth>,
     "      --r-depth=R      correlation between any two depths, -1 to 1 (default 0;\n"
     "                       with N spheres at least -1/(N - 1))\n"},
    {"r-diameter", kValue, 0, keep<&Given::r_diameter>,
     "      --r-diameter=R   correlation between any two diameters (default 0)\n"},
    {"coverage", kValue, 0, keep<&Given::coverage>,
     "      --coverage=K     coverage factor of the expanded uncertainty (default 2)\n"},
    {"standard", kValue, 0, keep<&Given::standard>,
     "\n"
     "Holding the bore to a standard:\n"
     "      --standard=NAME  compare with this standard taper, by its name or an\n"
     "                       alias (MT2, SK40, 1:20), in any letter case; spaces,\n"
     "                       hyphens and dots do not count; or any cone by its taper:\n"
     "                       1:X on diameter, Ndeg included or Ndeg/2 (half angle)\n"},
    {"list-standards", kFlag, 0, keep<&Given::list_standards>,
     "      --list-standards show the standard tapers and their aliases (in text,\n"
     "                       csv or json, as --format says) and exit\n"},
    {"tolerance", kValue, 0, keep<&Given::tolerance>,
     "      --tolerance=T    allow +-T seconds of arc on the included angle, or\n"
     "      --tolerance=LOW:HIGH  a deviation from LOW to HIGH; gives a verdict\n"
     "      --tolerance=ATg  the cone-angle tolerance of grade g (1 to 12) for a cone\n"
     "                       --cone-length=L long (in the unit): +-AT/2; ATg+ from\n"
     "                       0 to +AT, ATg- from -AT to 0\n"},
    {"cone-length", kValue, 0, keep<&Given::cone_length>, ""},  // told with --tolerance=ATg
    {"list-tolerance-grades", kFlag, 0, keep<&Given::list_tolerance_grades>,
     "      --list-tolerance-grades  show the AT grades' table and exit\n"},
    {"summary", kValue, 0, keep<&Options::summary>,
     "\n"
     "A batch's summary, and a study of the measuring set-up:\n"
     "      --summary=FILE   the counts, capability and control limits, as one JSON\n"
     "                       object into FILE (replaced only when the run succeeds)\n"},
    {"study", kValue, 0, take_study,
     "      --study=type1    the batch is repeated readings of one master: a type-1\n"
     "                       study (Cg, Cgk) against the width of --tolerance\n"},
    {"reference", kValue, 0, keep<&Given::reference>,
     "      --reference=ANGLE  the master's calibrated included angle, degrees\n"},
    {"study-share", kValue, 0, keep<&Given::share>,
     "      --study-share=K  the tolerance's share in Cg (default 0.2)\n"},
    {"study-spread", kValue, 0, keep<&Given::spread>,
     "      --study-spread=L the spread in Cg, in standard deviations (default 6)\n"},
    {"svg", kValue, 0, keep<&Options::svg>,
     "\n"
     "      --svg=FILE       draw the bore's section to scale, or a batch's run chart,\n"
     "                       as SVG into FILE (replaced only when the run succeeds)\n"},
    {"no-edit", kFlag, 0, keep<&Options::no_edit>,
     "\n"
     "      --no-edit        read plain lines at a terminal too, without line editing\n"},
    {"quiet", kFlag, 'q', keep<&Options::quiet>, "  -q, --quiet          no progress line on long batches\n"},
    {"jobs", kValue, 0, take_jobs,
     "      --jobs=N         figure a batch on N cores (default: every core there is;\n"
     "                       1 when standard input is a terminal); the report is the\n"
     "                       same for every N\n"},
    {"help", kFlag, 'h', keep<&Given::help>,
     "\n"
     "  -h, --help           show this help and exit\n"},
    {"version", kFlag, 'V', keep<&Given::version>, "  -V, --version        show the version and exit\n"},
};

// getopt_long's code of an option: its letter, or of a row without one 256
// and up, or of the record's field 512 and up, by its index.
constexpr int kRowCode = 256, kRecordFieldCode = 512;
static_assert(std::size(kOptions) < kRecordFieldCode - kRowCode);

// getopt_long's tables, from the rows.
struct Getopt {
  std::vector<option> longs;
  std::string shorts = ":";  // a missing value is told from an unknown option
};

const Getopt& getopt_tables() {
  static const Getopt tables = [] {
    Getopt t;
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
      const OptionRow& row = kOptions[i];
      if (row.name == nullptr) {
        for (std::size_t k = 0; k < std::size(kRecordFields); ++k) {
          t.longs.push_back({kRecordFields[k].option, kValue, nullptr, kRecordFieldCode + static_cast<int>(k)});
        }
        continue;
      }
      t.longs.push_back(
          {row.name, row.argument, nullptr, row.letter != 0 ? row.letter : kRowCode + static_cast<int>(i)});
      if (row.letter != 0) t.shorts += row.argument == kValue ? std::string{row.letter, ':'} : std::string{row.letter};
    }
    t.longs.push_back({nullptr, 0, nullptr, 0});
    return t;
  }();
  return tables;
}

// The option that getopt_long just refused, as the user wrote it: a long
// one from its argument, without its value, a short one by its letter.
std::string refused(char** argv, bool is_long) {
  // getopt_long leaves the offending letter in optopt; the argument itself may hold several
  // letters, as in -qx.
  if (!is_long) return std::string("-") + static_cast<char>(optopt);
  // optind has already moved past the refused argument, hence the step back. "--formatt=csv" is
  // cut to "--formatt"; without '=' find returns npos and the whole text stays.
  const std::string text = argv[optind - 1];
  return text.substr(0, text.find('='));
}

// One option that getopt_long returned; false with an error.
bool take(int c, Taking& t, char** argv) {
  if (c >= kRecordFieldCode) return take_record_field(kRecordFields[c - kRecordFieldCode], t);
  if (c >= kRowCode) return kOptions[c - kRowCode].take(t);
  for (const OptionRow& row : kOptions) {
    if (row.letter != 0 && row.letter == c) return row.take(t);
  }
  if (c == ':') {
    t.error = "option " + quoted(refused(argv, std::strncmp(argv[optind - 1], "--", 2) == 0)) + " requires an argument";
  } else if (optopt != 0 && std::strncmp(argv[optind - 1], "--", 2) == 0) {
    // An unknown long option leaves optopt 0; a known one given a value
    // that it does not take leaves its own code there.
    t.error = "option " + quoted(refused(argv, true)) + " doesn't allow an argument";
  } else {
    t.error = "unrecognized option " + quoted(refused(argv, optopt == 0));
  }
  return false;
}

// The getopt loop alone: each option taken as it is written, the operands
// after them.
bool scan(int argc, char** argv, Options& o, Given& given, std::string& error) {
  const Getopt& tables = getopt_tables();
  optind = 0;  // a fresh scan, also when called again
  opterr = 0;  // the messages are taper-report's own
  for (int c; (c = getopt_long(argc, argv, tables.shorts.c_str(), tables.longs.data(), nullptr)) != -1;) {
    Taking t{optarg != nullptr ? optarg : "", o, given, error};
    if (!take(c, t, argv)) return false;
  }
  o.readings.assign(argv + optind, argv + argc);
  return true;
}

// Why a name is no standard's, with the one or two it was likely meant as:
// "unknown standard 'Mores 2' (did you mean 'Morse 2'?)".
std::string unknown_standard(const char* name) {
  const std::vector<const StandardTaper*> similar = similar_standards(name);
  std::string hint = "see --list-standards";
  // The list may be empty, so the first name is read only inside this test, and the second only
  // after checking the size again.
  if (!similar.empty()) {
    hint = "did you mean " + quoted(similar[0]->name);
    if (similar.size() > 1) hint += " or " + quoted(similar[1]->name);
    hint += '?';
  }
  return "unknown standard " + quoted(name) + " (" + hint + ")";
}

// The instruments' values and the standard, once the unit is known: the
// unit's defaults unless given.
bool resolve_criteria(const Given& given, const Unit& unit, Criteria& c, std::string& error) {
  c = default_criteria(unit);
  const char* const kUncertainty = "a standard uncertainty of 0 or more";
  const char* const kCorrelation = "a correlation from -1 to 1";
  if (given.u_depth != nullptr) {
    if (!number_in("--u-depth", given.u_depth, 0, HUGE_VAL, kUncertainty, c.u_depth, error)) return false;
    c.u_depth_default = false;
  }
  if (given.u_diameter != nullptr) {
    if (!number_in("--u-diameter", given.u_diameter, 0, HUGE_VAL, kUncertainty, c.u_diameter, error)) return false;
    c.u_diameter_default = false;
  }
  if (given.r_depth != nullptr && !number_in("--r-depth", given.r_depth, -1, 1, kCorrelation, c.r_depth, error)) {
    return false;
  }
  if (given.r_diameter != nullptr &&
      !number_in("--r-diameter", given.r_diameter, -1, 1, kCorrelation, c.r_diameter, error)) {
    return false;
  }
  if (given.coverage != nullptr) {
    // Beyond 10 no coverage probability means more, and U would stand for none.
    const char* const kCoverage = "a coverage factor greater than 0, at most 10";
    if (!number_in("--coverage", given.coverage, 0, 10, kCoverage, c.coverage, error)) return false;
    if (!(c.coverage > 0)) {
      error = "invalid --coverage " + quoted(given.coverage) + " (" + kCoverage + ")";
      return false;
    }
  }
  if (given.standard != nullptr) {
    c.standard = find_standard(given.standard);
    if (c.standard == nullptr) c.standard = nominal_taper(given.standard);  // a cone by its taper: 1:15, 7deg
    if (c.standard == nullptr) {
      error = unknown_standard(given.standard);
      return false;
    }
  }
  return true;
}

// --spheres=D1,D2[,D3...]: the diameters, each a reading greater than 0.
bool spheres_of(const char* text, Options& o, std::string& error) {
  std::string_view rest = text;
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view diameter = rest.substr(0, comma);
    const Reading reading = parse_reading(diameter);
    if (reading.kind != ReadingKind::number || !(reading.value > 0)) break;
    o.spheres.push_back(reading.value);
    o.sphere_texts.push_back(trim_blanks(diameter));
    if (comma == std::string_view::npos) {
      const bool differ = std::any_of(o.spheres.begin(), o.spheres.end(), [&](double d) { return d != o.spheres[0]; });
      if (o.spheres.size() >= 2 && differ) return true;
      if (o.spheres.size() >= 2) {
        error = "invalid --spheres " + quoted(text) + " (the spheres' diameters must differ)";
        o.spheres.clear();
        o.sphere_texts.clear();
        return false;
      }
      break;
    }
    rest.remove_prefix(comma + 1);
  }
  o.spheres.clear();
  o.sphere_texts.clear();
  error = "invalid --spheres " + quoted(text) + " (the sphere diameters D1,D2[,D3...], each greater than 0)";
  return false;
}

// --spheres-count=N: the spheres that the prompts ask for, or that the
// arguments hold; --spheres names as many.
bool spheres_count_of(const char* text, Options& o, std::string& error) {
  const Reading reading = parse_reading(text);
  const double n = reading.value;
  if (reading.kind != ReadingKind::number || !(n >= 2 && n <= 1000) || n != std::floor(n)) {
    error = "invalid --spheres-count " + quoted(text) + " (a whole number of spheres from 2 to 1000)";
    return false;
  }
  o.spheres_count = static_cast<std::size_t>(n);
  if (o.batch != nullptr) {
    error = "--spheres-count cannot go with --batch (each row holds its own spheres)";
  } else if (!o.spheres.empty() && o.spheres.size() != o.spheres_count) {
    error = "--spheres names " + std::to_string(o.spheres.size()) + " diameters, not --spheres-count=" + text;
  }
  return error.empty();
}

// The readings' names for n spheres: "D1 H1 D2 H2 D3 H3", or the depths
// alone.
std::string reading_names(std::size_t n, bool depths_only, char separator) {
  std::string names;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::string digit = std::to_string(k);
    if (!names.empty()) names += separator;
    if (!depths_only) names += 'D' + digit + separator;
    names += 'H' + digit;
  }
  return names;
}

// The operands: none, or the readings (four, two more for each further
// sphere, or the depths alone with --spheres), and not with --batch or
// --session.
bool check_operands(const Options& o, std::string& error) {
  const std::size_t n = o.readings.size();
  if (n == 0) return true;
  const std::string found = ", not " + std::to_string(n);
  const std::size_t spheres = o.spheres.size(), count = o.spheres_count;
  if (o.batch != nullptr) {
    error = "readings as arguments cannot go with --batch";
  } else if (o.session != nullptr) {
    error = "readings as arguments cannot go with --session";
  } else if (spheres > 0 && n != spheres) {
    error = "expected " + std::to_string(spheres) + " readings (" + reading_names(spheres, true, ' ') +
            ") with --spheres" + found;
  } else if (spheres == 0 && o.spheres_count_given && n != 2 * count) {
    error = "expected " + std::to_string(2 * count) + " readings (" + reading_names(count, false, ' ') +
            ") with --spheres-count=" + std::to_string(count) + found;
  } else if (spheres == 0 && n < 4) {
    error = "expected 4 readings (D1 H1 D2 H2)" + found;
  } else if (spheres == 0 && n % 2 != 0) {
    error = "expected 4 readings (D1 H1 D2 H2), or two more for each further sphere" + found;
  }
  return error.empty();
}

// What the input's options say of each other: a session is its own input
// and output; a delimiter and a decimal comma describe a batch file.
bool check_input(const Options& o, const Given& given, std::string& error) {
  if (o.session != nullptr) {
    const char* other = o.batch != nullptr    ? "--batch"
                        : given.format        ? "--format"
                        : o.output != nullptr ? "--output"
                        : o.svg != nullptr    ? "--svg"
                        : o.header            ? "--header"
                                              : nullptr;
    if (other != nullptr) error = std::string("--session cannot go with ") + other;
  } else if (o.batch == nullptr && given.delimiter) {
    error = "--delimiter needs --batch";
  } else if (o.batch == nullptr && o.decimal_comma) {
    error = "--decimal-comma needs --batch";
  } else if (o.batch == nullptr && o.header) {
    error = "--header needs --batch";
  } else if (o.no_remarks) {
    error = "--no-remarks needs --session";
  }
  return error.empty();
}

Options::Mode mode_of(const Given& given) {
  // The order of these tests decides, not the order on the command line: --version --help shows
  // the help.
  if (given.help) return Options::Mode::help;
  if (given.version) return Options::Mode::version;
  if (given.list_standards) return Options::Mode::list_standards;
  if (given.list_tolerance_grades) return Options::Mode::list_tolerance_grades;
  return Options::Mode::report;
}

}  // namespace

ParsedOptions parse_options(int argc, char** argv) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  Given given;
  if (!scan(argc, argv, o, given, parsed.error)) return parsed;
  if (o.record.given_date != nullptr) o.record.date = o.record.given_date;
  o.mode = mode_of(given);
  const FormatRow& format = format_row(o.format);
  // The prompts stay with the user when the report is data or goes to a file.
  o.prompts_on_stdout = format.prompts_on_stdout && o.output == nullptr;
  if (o.mode == Options::Mode::list_standards && format.standards == nullptr) {
    parsed.error =
        "invalid format " + quoted(format.name) + " for --list-standards (choose " + format_names(true) + ")";
    return parsed;
  }
  if (o.mode != Options::Mode::report) return parsed;
  // The date of the run goes into the record alone: a bad SOURCE_DATE_EPOCH
  // stops no other report.
  if (std::string why; o.record.date.empty() && !date_of_run(o.record.date, why) && format.needs_date) {
    parsed.error = why;
    return parsed;
  }
  if (!resolve_study(given, o, parsed.error)) return parsed;
  if (!resolve_criteria(given, *o.unit, o.criteria, parsed.error)) return parsed;
  if (!resolve_tolerance(given, *o.unit, o.type1, o.criteria, parsed.error)) return parsed;
  if (given.spheres != nullptr && !spheres_of(given.spheres, o, parsed.error)) return parsed;
  o.spheres_count_given = given.spheres_count != nullptr;
  if (o.spheres_count_given && !spheres_count_of(given.spheres_count, o, parsed.error)) return parsed;
  if (!o.spheres.empty()) o.spheres_count = o.spheres.size();
  if (!check_input(o, given, parsed.error)) return parsed;
  if (!check_operands(o, parsed.error)) return parsed;
  // Where the count of spheres is known before the readings, so is whether
  // the correlations fit it.
  const std::size_t spheres = !o.spheres.empty()    ? o.spheres.size()
                              : !o.readings.empty() ? o.readings.size() / 2
                              : o.batch == nullptr  ? o.spheres_count
                                                    : 0;
  if (spheres > 2) parsed.error = correlation_refusal(o.criteria, spheres);
  return parsed;
}

const std::string& help_text() {
  static const std::string text = [] {
    std::string t = kHelpHead;
    for (const OptionRow& row : kOptions) {
      if (row.name != nullptr) {
        t += row.help;
      } else {
        for (const RecordField& f : kRecordFields) t += f.help;
      }
    }
    return t + kHelpTail;
  }();
  return text;
}

std::vector<std::string_view> long_option_names() {
  std::vector<std::string_view> names;
  for (const option& o : getopt_tables().longs) {
    if (o.name != nullptr) names.emplace_back(o.name);
  }
  return names;
}

}  // namespace taper
