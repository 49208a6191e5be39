// How a row's readings are read, by every source that reads them: which
// readings a row holds, the spheres they fill, what the prompts call each
// reading, and why a text is none.
#ifndef REPORT_INPUT_ROW_SPHERES_HPP
#define REPORT_INPUT_ROW_SPHERES_HPP

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/figures/bore.hpp"
#include "report/input/options.hpp"
#include "report/input/reading.hpp"

namespace taper {

// Why a text is not a reading of its kind, or empty when it is one.
std::string refusal(const Reading& reading, std::string_view text, bool diameter);

// The same of a reply typed at a prompt, where a reading written with a
// decimal comma is told how to write it: "'1,6982' is not a number: use a
// decimal point: 1.6982".
std::string reply_refusal(const Reading& reading, std::string_view text, bool diameter);

// `field` is `name`, a name in lower case, in any letter case.
bool same_name(std::string_view field, std::string_view name);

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

}  // namespace taper

#endif  // REPORT_INPUT_ROW_SPHERES_HPP
