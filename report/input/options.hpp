// taper-report's command line, resolved once into what the run needs.
#ifndef REPORT_INPUT_OPTIONS_HPP
#define REPORT_INPUT_OPTIONS_HPP

#include <string>
#include <string_view>
#include <vector>

#include "report/figures/appraisal.hpp"
#include "report/figures/capability.hpp"
#include "report/figures/geometry.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/writer.hpp"

namespace taper {

struct Options {
  enum class Mode { report, help, version, list_standards, list_tolerance_grades };
  Mode mode = Mode::report;
  const Unit* unit = &kInch;
  Format format = Format::text;   // of the report on standard output (or --output); a session writes its own lines
  const char* batch = nullptr;    // the batch file, "-" for standard input
  const char* session = nullptr;  // the measuring session's file, appended to bore by bore
  char delimiter = ',';           // between a batch file's fields
  bool decimal_comma = false;     // a batch file's readings write 0,600 for 0.6
  bool header = false;            // a batch file's first row is a header, whatever its names
  // The calibrated sphere diameters for the whole run, in the readings'
  // order, and their texts as given; empty when each reading holds its own.
  std::vector<double> spheres;
  std::vector<std::string_view> sphere_texts;
  // The spheres that the prompts ask for (and the arguments hold, when
  // given); as many as --spheres names.
  std::size_t spheres_count = 2;
  bool spheres_count_given = false;
  const char* svg = nullptr;                    // the drawing's file
  const char* output = nullptr;                 // the report's file instead of standard output
  const char* summary = nullptr;                // the batch's summary, one JSON object, into this file
  RecordHeader record;                          // who, what and when; the date from --date, SOURCE_DATE_EPOCH or now
  Details details = Details::failing;           // the bores of a batch's record shown in full
  Criteria criteria = default_criteria(kInch);  // the instruments', the standard's and the tolerance
  bool type1 = false;                           // a type-1 study on a master, with these conventions
  Study study;
  bool prompts_on_stdout = true;      // the title and prompts share standard output, as the format says
  bool no_edit = false;               // plain lines at a terminal too
  bool no_remarks = false;            // a session asks for no remark after each bore
  bool quiet = false;                 // no progress line on long batches
  unsigned jobs = 0;                  // the cores a batch is figured on; 0: as many as there are
  std::vector<const char*> readings;  // the operands: none, or D1 H1 D2 H2 [D3 H3 ...] (the depths with --spheres)
};

// The most --jobs takes.
inline constexpr unsigned kMaxJobs = 256;

struct ParsedOptions {
  Options options;
  std::string error;  // what is wrong with the command line, or empty
};

// Reads the options with getopt_long, GNU style: options and operands in any
// order, "--" ends the options (so a negative depth can follow it).
ParsedOptions parse_options(int argc, char** argv);

// What --help shows: the usage, then each option's lines in the table's
// order.
const std::string& help_text();

// Every long option, in --help's order.
std::vector<std::string_view> long_option_names();

}  // namespace taper

#endif  // REPORT_INPUT_OPTIONS_HPP
