// Where a run's rows come from: the readings as arguments, the prompts, or
// a batch file. A single bore is a source of one row.
#ifndef REPORT_INPUT_SOURCES_HPP
#define REPORT_INPUT_SOURCES_HPP

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/figures/bore.hpp"
#include "report/input/options.hpp"
#include "report/input/reading.hpp"

namespace taper {

// The unit's default of each of two spheres' readings, in the order they
// are asked: the small sphere's diameter and depth, the large one's.
inline constexpr double SphereReadings::*kDefaultReadings[4] = {
    &SphereReadings::small_diameter, &SphereReadings::small_depth, &SphereReadings::large_diameter,
    &SphereReadings::large_depth};

// Why a text is not a reading of its kind, or empty when it is one.
std::string refusal(const Reading& reading, std::string_view text, bool diameter);

// Which readings a row holds: each sphere's diameter and depth, or with
// --spheres the depths alone, the diameters given once for the whole run.
struct Layout {
  std::span<const double> spheres;                 // in the readings' order; empty when each row holds its own
  std::span<const std::string_view> sphere_texts;  // as given

  explicit Layout(const Options& options) : spheres(options.spheres), sphere_texts(options.sphere_texts) {}
  // The readings of a row of n spheres.
  std::size_t readings(std::size_t n) const { return spheres.empty() ? 2 * n : n; }
};

// A row's spheres as they are read, reading by reading in the order given,
// for the row to point into: reading i is the diameter of sphere i / 2 when
// i is even and its depth when odd, or with --spheres the depth of sphere i.
class RowSpheres {
 public:
  explicit RowSpheres(const Layout& layout) : layout_(layout) {}
  // A row of n spheres, with the diameters given once put in.
  void start(std::size_t n);
  std::size_t sphere(std::size_t i) const { return layout_.spheres.empty() ? i / 2 : i; }
  bool diameter(std::size_t i) const { return layout_.spheres.empty() && i % 2 == 0; }
  void set(std::size_t i, double value, std::string_view text);
  // The row's readings: two spheres' as they came; of three or more, every
  // sphere, and the smallest's and the largest's as the row's readings.
  void put(Row& row) const;

 private:
  const Layout& layout_;
  std::vector<Sphere> spheres_;
  std::vector<std::string_view> texts_;  // each sphere's diameter and depth
};

// What the prompts call sphere k's (from 0) diameter or depth: the first
// two the small and the large sphere, then "sphere 3" and on.
std::string prompt_name(std::size_t k, bool diameter);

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
  // when `hook` returns false.
  virtual void before_read(std::function<bool(int)> hook) { (void)hook; }
};

// The source that the options name: a batch file, a measuring session, the
// arguments or the prompts (on `prompts`, with the title); nullptr after a
// message when the batch or the session's file cannot be opened.
std::unique_ptr<Source> open_source(const Options& options, std::FILE* prompts);

}  // namespace taper

#endif  // REPORT_INPUT_SOURCES_HPP
