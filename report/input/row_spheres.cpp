/*
 * Sorts a row's readings into spheres and words the prompts and refusals for them. A row is built
 * by start, then set for each reading, then put; the texts are views, so the characters behind
 * them must outlive their use.
 */
#include "report/input/row_spheres.hpp"

#include <tuple>

#include "report/escape.hpp"

namespace taper {

std::string refusal(const Reading& reading, std::string_view text, bool diameter) {
  if (reading.kind != ReadingKind::number) return quoted(text) + " is not a number";
  // A depth may be zero or negative.
  if (diameter && !(reading.value > 0)) return "the diameter of a sphere must be greater than 0";
  return "";
}

std::string reply_refusal(const Reading& reading, std::string_view text, bool diameter) {
  std::string why = refusal(reading, text, diameter);
  const std::string_view typed = trim_blanks(text);
  const std::size_t comma = typed.find(',');
  // "1,6982" parses once its comma counts as the decimal point, so the hint is added; "1,2,3"
  // still fails and gets none.
  if (reading.kind != ReadingKind::number && comma != std::string_view::npos &&
      parse_reading(typed, true).kind == ReadingKind::number) {
    std::string pointed(typed);
    pointed[comma] = '.';
    why += ": use a decimal point: " + pointed;
  }
  return why;
}

// Folds only A to Z, and only in the field, so a capital in the name never matches.
bool same_name(std::string_view field, std::string_view name) {
  if (field.size() != name.size()) return false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i] >= 'A' && field[i] <= 'Z' ? static_cast<char>(field[i] - 'A' + 'a') : field[i];
    if (c != name[i]) return false;
  }
  return true;
}

std::string prompt_name(std::size_t k, bool diameter) {
  const std::string sphere = k == 0 ? "small sphere" : k == 1 ? "large sphere" : "sphere " + std::to_string(k + 1);
  return (diameter ? "Diameter of " : "Depth to top of ") + sphere;
}

void RowSpheres::start(std::size_t n) {
  spheres_.assign(n, {});
  texts_.assign(2 * n, {});
  for (std::size_t k = 0; k < layout_.spheres.size() && k < n; ++k) {
    spheres_[k].d = layout_.spheres[k];
    if (k < layout_.sphere_texts.size()) texts_[2 * k] = layout_.sphere_texts[k];
  }
}

void RowSpheres::set(std::size_t i, double value, std::string_view text) {
  Sphere& s = spheres_[sphere(i)];
  (diameter(i) ? s.d : s.h) = value;
  // Reading 5 is sphere 2's depth, in slot 5; with shared diameters reading 2 is, and lands in the
  // same slot.
  texts_[2 * sphere(i) + (diameter(i) ? 0 : 1)] = text;
}

// Needs at least two spheres, since index 1 is read; with exactly two, the row's sphere lists are
// left untouched.
void RowSpheres::put(Row& row) const {
  std::size_t small = 0, large = 1;
  if (spheres_.size() > 2) {
    row.spheres = spheres_;
    row.sphere_texts = texts_;
    std::tie(small, large) = smallest_and_largest(spheres_);
  }
  row.readings = {spheres_[small].d, spheres_[small].h, spheres_[large].d, spheres_[large].h};
  row.texts = {texts_[2 * small], texts_[2 * small + 1], texts_[2 * large], texts_[2 * large + 1]};
}

}  // namespace taper
