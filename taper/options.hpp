// taper-report's command line.
#ifndef TAPER_OPTIONS_HPP
#define TAPER_OPTIONS_HPP

#include <string>
#include <vector>

#include "taper/appraisal.hpp"
#include "taper/report.hpp"

namespace taper {

enum class Format { text, csv, json, html };

struct Options {
  const Unit* unit = &kInch;
  Format format = Format::text;
  const char* batch = nullptr;       // the batch file, "-" for standard input
  const char* svg = nullptr;         // the drawing's file
  const char* output = nullptr;      // the report's file instead of standard output
  const char* operator_name = nullptr;  // who measured, for the record
  const char* part = nullptr;           // what was measured, for the record
  std::string date;                     // when, ISO 8601: --date, SOURCE_DATE_EPOCH or now
  Criteria criteria = default_criteria(kInch);  // the instruments', the standard's and the tolerance
  bool help = false;
  bool version = false;
  bool list_standards = false;
  bool no_edit = false;  // plain lines at a terminal too
  bool quiet = false;    // no progress line on long batches
  std::vector<const char*> readings;  // the operands: none, or D1 H1 D2 H2
};

struct ParsedOptions {
  Options options;
  std::string error;  // what is wrong with the command line, or empty
};

// Reads the options with getopt_long, GNU style: options and operands in any
// order, "--" ends the options (so a negative depth can follow it).
ParsedOptions parse_options(int argc, char** argv);

}  // namespace taper

#endif  // TAPER_OPTIONS_HPP
