#include "taper/options.hpp"

#include <getopt.h>

#include <cstring>

#include "taper/reading.hpp"

namespace taper {

namespace {

constexpr option kLongOptions[] = {
    {"batch", required_argument, nullptr, 'b'},
    {"format", required_argument, nullptr, 'f'},
    {"unit", required_argument, nullptr, 'u'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The option that getopt_long just refused, as the user wrote it: a long
// one from its argument, without its value, a short one by its letter.
std::string refused(char** argv, bool is_long) {
  if (!is_long) return std::string("-") + static_cast<char>(optopt);
  const std::string text = argv[optind - 1];
  return text.substr(0, text.find('='));
}

}  // namespace

ParsedOptions parse_options(int argc, char** argv) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  optind = 0;  // a fresh scan, also when called again
  opterr = 0;  // the messages are taper-report's own
  for (int c; (c = getopt_long(argc, argv, ":b:f:u:hV", kLongOptions, nullptr)) != -1;) {
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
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
        } else {
          parsed.error = "invalid format " + quoted(value) + " (choose text, csv or json)";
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
        parsed.error = "option " + quoted(refused(argv, std::strncmp(argv[optind - 1], "--", 2) == 0)) + " requires an argument";
        return parsed;
      default:
        // An unknown long option leaves optopt 0.
        parsed.error = "unrecognized option " + quoted(refused(argv, optopt == 0));
        return parsed;
    }
  }
  o.readings.assign(argv + optind, argv + argc);
  if (o.help || o.version) return parsed;
  if (o.batch != nullptr && !o.readings.empty()) {
    parsed.error = "readings as arguments cannot go with --batch";
  } else if (!o.readings.empty() && o.readings.size() != 4) {
    parsed.error = "expected 4 readings (D1 H1 D2 H2), not " + std::to_string(o.readings.size());
  }
  return parsed;
}

}  // namespace taper
