/*
 * Turns the command line into an Options and, when something is wrong, one error message.
 * getopt_long walks the words first. Settings that depend on the unit or on each other are only
 * kept as text in that loop and checked after it, so their order on the command line does not
 * matter. Helpers that can fail return false once they have filled in the error. On an error the
 * options read so far are returned beside the message.
 */
#include "taper/options.hpp"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <cstring>

#include "taper/reading.hpp"

namespace taper {

namespace {

// Long options without a short form.
enum : int {
  // The codes start above the range of a char, so none can equal a short option's letter or the
  // ':' and '?' that getopt_long returns for errors.
  kUDepth = 256,
  kUDiameter,
  kRDepth,
  kRDiameter,
  kCoverage,
  kStandard,
  kListStandards,
  kTolerance,
  kSvg,
  kNoEdit,
  kOperator,
  kPart,
  kDate,
};

// With null flags getopt_long returns the last column. An option with a short form has its letter
// there, so --format and -f reach the same case. The row of zeros ends the table.
constexpr option kLongOptions[] = {
    {"batch", required_argument, nullptr, 'b'},
    {"format", required_argument, nullptr, 'f'},
    {"unit", required_argument, nullptr, 'u'},
    {"u-depth", required_argument, nullptr, kUDepth},
    {"u-diameter", required_argument, nullptr, kUDiameter},
    {"r-depth", required_argument, nullptr, kRDepth},
    {"r-diameter", required_argument, nullptr, kRDiameter},
    {"coverage", required_argument, nullptr, kCoverage},
    {"standard", required_argument, nullptr, kStandard},
    {"list-standards", no_argument, nullptr, kListStandards},
    {"tolerance", required_argument, nullptr, kTolerance},
    {"svg", required_argument, nullptr, kSvg},
    {"no-edit", no_argument, nullptr, kNoEdit},
    {"output", required_argument, nullptr, 'o'},
    {"operator", required_argument, nullptr, kOperator},
    {"part", required_argument, nullptr, kPart},
    {"date", required_argument, nullptr, kDate},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The text has the pattern's shape: 'd' a digit, 's' a sign, any other
// character itself.
bool shaped(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i], p = pattern[i];
    if (p == 'd' ? !(c >= '0' && c <= '9') : p == 's' ? !(c == '+' || c == '-') : c != p) return false;
  }
  return true;
}

// A date, or a date and a time with or without its offset, as ISO 8601
// writes them: 2026-12-22, 2026-12-22T14:05, 2026-12-22T14:05:00Z,
// 2026-12-22T14:05:00+01:00.
bool is_iso_date(std::string_view text) {
  for (const char* pattern : {"dddd-dd-dd", "dddd-dd-ddTdd:dd", "dddd-dd-ddTdd:dd:dd", "dddd-dd-ddTdd:ddZ",
                              "dddd-dd-ddTdd:dd:ddZ", "dddd-dd-ddTdd:dds:dd", "dddd-dd-ddTdd:dd:dds:dd"}) {
    if (shaped(text, pattern)) return true;
  }
  return false;
}

// The time of the run, ISO 8601 in UTC: SOURCE_DATE_EPOCH when set, so that
// a record can be made again byte for byte, or now.
bool date_of_run(std::string& date, std::string& error) {
  std::time_t when = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
    char* end = nullptr;
    // strtoll reports overflow through errno and does not reset it on success, so it is cleared
    // first.
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // The whole variable must be a number. An empty text leaves end on its NUL and so needs a test
    // of its own; "12x" stops at the x.
    if (*epoch == '\0' || *end != '\0' || errno != 0 || seconds < 0) {
      error = "invalid SOURCE_DATE_EPOCH " + quoted(epoch) + " (seconds since 1970)";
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
  // parse_reading refuses infinity and NaN, so HUGE_VAL as the upper bound admits any finite
  // number from low up. Both bounds are included, and a refused text leaves value untouched.
  const Reading reading = parse_reading(text);
  if (reading.kind == ReadingKind::number && reading.value >= low && reading.value <= high) {
    value = reading.value;
    return true;
  }
  error = std::string("invalid ") + option + " " + quoted(text) + " (" + range + ")";
  return false;
}

// "T" for plus or minus T, or "LOW:HIGH", in seconds of arc.
bool tolerance_of(const char* text, Criteria& c, std::string& error) {
  const std::string value = text;
  const std::size_t colon = value.find(':');
  const char* const kWhat = "a number of seconds of arc 0 or more, or LOW:HIGH with LOW <= HIGH";
  double low, high;
  if (colon == std::string::npos) {
    if (!number_in("--tolerance", text, 0, HUGE_VAL, kWhat, high, error)) return false;
    // A single number is the symmetric form: "30" gives -30 to 30.
    low = -high;
  } else {
    // Each side must be a reading of its own: ":5" fails on its empty left side, and a second
    // colon lands in the right side and fails there. Limits of one sign, such as "10:20", are
    // accepted.
    const Reading l = parse_reading(value.substr(0, colon)), h = parse_reading(value.substr(colon + 1));
    if (l.kind != ReadingKind::number || h.kind != ReadingKind::number || l.value > h.value) {
      error = "invalid --tolerance " + quoted(text) + " (" + kWhat + ")";
      return false;
    }
    low = l.value;
    high = h.value;
  }
  c.has_tolerance = true;
  c.low = low;
  c.high = high;
  return true;
}

// The option that getopt_long just refused, as the user wrote it: a long
// one from its argument, without its value, a short one by its letter.
std::string refused(char** argv, bool is_long) {
  if (!is_long) return std::string("-") + static_cast<char>(optopt);
  // optind already points past the refused word. The value is cut off at the '=', so --fromat=csv
  // is reported as --fromat.
  const std::string text = argv[optind - 1];
  return text.substr(0, text.find('='));
}

}  // namespace

ParsedOptions parse_options(int argc, char** argv) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  optind = 0;  // a fresh scan, also when called again
  opterr = 0;  // the messages are taper-report's own
  // The instruments' values are the unit's defaults unless given.
  const char *u_depth = nullptr, *u_diameter = nullptr, *r_depth = nullptr, *r_diameter = nullptr,
             *coverage = nullptr, *standard = nullptr, *tolerance = nullptr;
  // The leading ':' in the option string makes a missing argument come back as ':' instead of '?',
  // so it gets its own message.
  for (int c; (c = getopt_long(argc, argv, ":b:f:u:o:qhV", kLongOptions, nullptr)) != -1;) {
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case kUDepth:
        // Kept as text until the loop ends, since the unit that sets the defaults may still
        // follow. When an option is repeated, the last one counts.
        u_depth = optarg;
        break;
      case kUDiameter:
        u_diameter = optarg;
        break;
      case kRDepth:
        r_depth = optarg;
        break;
      case kRDiameter:
        r_diameter = optarg;
        break;
      case kCoverage:
        coverage = optarg;
        break;
      case kStandard:
        standard = optarg;
        break;
      case kListStandards:
        o.list_standards = true;
        break;
      case kTolerance:
        tolerance = optarg;
        break;
      case kSvg:
        o.svg = optarg;
        break;
      case kNoEdit:
        o.no_edit = true;
        break;
      case 'o':
        o.output = optarg;
        break;
      case kOperator:
        o.operator_name = optarg;
        break;
      case kPart:
        o.part = optarg;
        break;
      case kDate:
        if (!is_iso_date(value)) {
          parsed.error = "invalid --date " + quoted(value) + " (ISO 8601, such as 2026-12-22T14:05:00Z)";
          return parsed;
        }
        o.date = value;
        break;
      case 'q':
        o.quiet = true;
        break;
      case 'b':
        o.batch = optarg;
        break;
      case 'f':
        if (value == "text") {
          o.format = Format::text;
        } else if (value == "csv") {
          o.format = Format::csv;
        } else if (value == "json") {
          o.format = Format::json;
        } else if (value == "html") {
          o.format = Format::html;
        } else {
          parsed.error = "invalid format " + quoted(value) + " (choose text, csv, json or html)";
          return parsed;
        }
        break;
      case 'u':
        if (value == "in") {
          o.unit = &kInch;
        } else if (value == "mm") {
          o.unit = &kMillimetre;
        } else {
          parsed.error = "invalid unit " + quoted(value) + " (choose in or mm)";
          return parsed;
        }
        break;
      case 'h':
        o.help = true;
        break;
      case 'V':
        o.version = true;
        break;
      case ':':
        // The word is tested rather than optopt, because a long option such as --svg leaves its
        // code from the enum there, which is no letter.
        parsed.error = "option " + quoted(refused(argv, std::strncmp(argv[optind - 1], "--", 2) == 0)) + " requires an argument";
        return parsed;
      default:
        // An unknown long option leaves optopt 0.
        parsed.error = "unrecognized option " + quoted(refused(argv, optopt == 0));
        return parsed;
    }
  }
  // getopt_long has moved the operands behind the options, so they are what remains from optind
  // on. These pointers, like batch, svg and the other char pointers of Options, refer to argv's
  // own strings, so argv must outlive the result.
  o.readings.assign(argv + optind, argv + argc);
  // These three need no measurement settings: with --help a bad --coverage goes unread, while a
  // bad format, unit or date has already been refused in the loop.
  if (o.help || o.version || o.list_standards) return parsed;
  if (o.date.empty() && !date_of_run(o.date, parsed.error)) return parsed;
  Criteria& c = o.criteria;
  // The defaults must be in place before the given values overwrite them one by one. The unit is
  // final by now, so --u-depth 0.01 -u mm means the same as the reverse order.
  c = default_criteria(*o.unit);
  std::string& error = parsed.error;
  const char* const kUncertainty = "a standard uncertainty of 0 or more";
  const char* const kCorrelation = "a correlation from -1 to 1";
  if (u_depth != nullptr) {
    if (!number_in("--u-depth", u_depth, 0, HUGE_VAL, kUncertainty, c.u_depth, error)) return parsed;
    // Marks the value as the user's even when it equals the default, and the report then leaves
    // out "(default)".
    c.u_depth_default = false;
  }
  if (u_diameter != nullptr) {
    if (!number_in("--u-diameter", u_diameter, 0, HUGE_VAL, kUncertainty, c.u_diameter, error)) return parsed;
    c.u_diameter_default = false;
  }
  if (r_depth != nullptr && !number_in("--r-depth", r_depth, -1, 1, kCorrelation, c.r_depth, error)) return parsed;
  if (r_diameter != nullptr && !number_in("--r-diameter", r_diameter, -1, 1, kCorrelation, c.r_diameter, error)) {
    return parsed;
  }
  if (coverage != nullptr) {
    if (!number_in("--coverage", coverage, 0, HUGE_VAL, "a coverage factor greater than 0", c.coverage, error)) {
      return parsed;
    }
    // number_in admits its lower bound, so a coverage of exactly 0 gets through it and is refused
    // here with the same message.
    if (!(c.coverage > 0)) {
      error = "invalid --coverage " + quoted(coverage) + " (a coverage factor greater than 0)";
      return parsed;
    }
  }
  if (standard != nullptr) {
    c.standard = find_standard(standard);
    if (c.standard == nullptr) {
      error = "unknown standard " + quoted(standard) + " (see --list-standards)";
      return parsed;
    }
  }
  if (tolerance != nullptr) {
    if (c.standard == nullptr) {
      error = "--tolerance needs --standard";
      return parsed;
    }
    if (!tolerance_of(tolerance, c, error)) return parsed;
  }
  // No readings at all is accepted with or without a batch file; otherwise the count must be 4.
  if (o.batch != nullptr && !o.readings.empty()) {
    parsed.error = "readings as arguments cannot go with --batch";
  } else if (!o.readings.empty() && o.readings.size() != 4) {
    parsed.error = "expected 4 readings (D1 H1 D2 H2), not " + std::to_string(o.readings.size());
  }
  return parsed;
}

}  // namespace taper
