// Where a run's rows come from: the four readings as arguments, the
// prompts, or a batch file. A single bore is a source of one row.
#ifndef REPORT_INPUT_SOURCES_HPP
#define REPORT_INPUT_SOURCES_HPP

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "report/figures/bore.hpp"
#include "report/input/options.hpp"
#include "report/input/reading.hpp"

namespace taper {

// The four readings in the order they are asked and written.
struct Prompt {
  const char* name;
  double SphereReadings::*reading;
  bool diameter;
};
inline constexpr Prompt kPrompts[] = {
    {"Diameter of small sphere", &SphereReadings::small_diameter, true},
    {"Depth to top of small sphere", &SphereReadings::small_depth, false},
    {"Diameter of large sphere", &SphereReadings::large_diameter, true},
    {"Depth to top of large sphere", &SphereReadings::large_depth, false},
};

// Why a text is not a reading of its kind, or empty when it is one.
std::string refusal(const Reading& reading, std::string_view text, bool diameter);

enum class Step {
  row,         // a row, in `row`
  refused,     // a row that is no reading, and why
  end,         // no more rows
  read_error,  // the input could not be read, and why
};

class Source {
 public:
  virtual ~Source() = default;
  // The next row. Its text lives until the next call.
  virtual Step next(Row& row, std::string& why) = 0;
  // A file of rows, reported with headings and a summary.
  virtual bool batch() const = 0;
  // Where the last row was, for a message: "shift.csv:12", "line 3", or
  // nothing.
  virtual std::string where() const = 0;
  // The line the last row started on.
  virtual std::size_t line() const { return 0; }
  // The id of the last row refused, where it has one; "" where not. It
  // lives until the next call of next().
  virtual std::string_view refused_id() const { return {}; }
  // The input's bytes taken so far, and its size when known, for the
  // progress line.
  virtual std::uint64_t consumed() const { return 0; }
  virtual std::uint64_t size() const { return 0; }
  // The input's name, as messages show it.
  virtual std::string_view name() const { return ""; }
};

// The source that the options name: a batch file, the arguments or the
// prompts (on `prompts`, with the title); nullptr after a message when the
// batch cannot be opened.
std::unique_ptr<Source> open_source(const Options& options, std::FILE* prompts);

}  // namespace taper

#endif  // REPORT_INPUT_SOURCES_HPP
