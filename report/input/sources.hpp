// Where a run's rows come from, as the run sees it: one row after another,
// from the arguments, the prompts, a batch file or a session. A single bore
// is a source of one row.
#ifndef REPORT_INPUT_SOURCES_HPP
#define REPORT_INPUT_SOURCES_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "report/figures/bore.hpp"

namespace taper {

enum class Step {
  row,         // a row, in `row`
  refused,     // a row that is no reading, and why
  end,         // no more rows
  read_error,  // the input could not be read, or holds no row, and why
};

// A row figured before the run asks for it: its bore, and its row as the
// report's first writer writes it (empty where not written ahead), with the
// bore's `grouped` as it was taken then. That is a guess from the row's
// neighbours in its chunk: the run alone decides where a bore ends, and
// writes the row again where the guess proves wrong.
struct Figured {
  const Bore* bore = nullptr;
  std::string_view text;
  bool grouped = false;
  std::string_view later_id;  // of a row some way ahead, whose lookups may start early; or empty
};

class Source {
 public:
  virtual ~Source() = default;
  // The next row. Its text lives until the next call.
  virtual Step next(Row& row, std::string& why) = 0;
  // A file of rows, reported with headings and a summary.
  virtual bool batch() const = 0;
  // Rows typed one by one, each to be answered before the next is asked.
  virtual bool interactive() const { return false; }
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
  // The last row as figured ahead, where the source does so.
  virtual Figured ahead() const { return {}; }
  // A batch's: what is done before it waits for input, given the input's
  // descriptor, in place of flushing standard output; the input ends there
  // when `hook` returns false. Taken by value: a source that keeps it
  // moves it.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): a sink, as above
  virtual void before_read(std::function<bool(int)> hook) { (void)hook; }
};

}  // namespace taper

#endif  // REPORT_INPUT_SOURCES_HPP
