#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "valueio/display.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace detail {

namespace {

// The search ends at the first count whose read-back lies strictly closer.
constexpr double kTolerance = 1e-9;
static_assert(std::bit_cast<std::uint64_t>(kTolerance) == 0x3E112E0BE826D695);

// Formats `value` with `count` decimals under the conversion letter. Each
// letter has its own literal format, so no format is built at run time; the
// text always fits, since the largest double needs 319 characters at nine
// decimals under 'f'.
void format_trial(char (&trial)[kNumberSize], int count, char letter, double value) {
  switch (letter) {
    case 'e': std::snprintf(trial, sizeof trial, "%.*e", count, value); break;
    case 'E': std::snprintf(trial, sizeof trial, "%.*E", count, value); break;
    case 'F': std::snprintf(trial, sizeof trial, "%.*F", count, value); break;
    case 'g': std::snprintf(trial, sizeof trial, "%.*g", count, value); break;
    case 'G': std::snprintf(trial, sizeof trial, "%.*G", count, value); break;
    default: std::snprintf(trial, sizeof trial, "%.*f", count, value); break;
  }
}

}  // namespace

std::int16_t fewest_decimals(double value, bool as_float, char letter) {
  for (int count = 0; count <= 9; ++count) {
    char trial[kNumberSize];
    format_trial(trial, count, letter, value);
    const double back = std::strtod(trial, nullptr);
    // A float compares with its read-back narrowed to a float: the count is
    // what reproduces the float, not its widened double.
    const double difference = as_float ? value - static_cast<double>(static_cast<float>(back)) : value - back;
    if (std::fabs(difference) < kTolerance) return static_cast<std::int16_t>(count);
  }
  return 10;
}

}  // namespace detail

std::int16_t ndp(const void* value, const char* spec) {
  const std::int8_t code = cf(spec);
  const double number = detail::read_floating(code, value);
  const char* letter = detail::conversion_letter(spec);
  if (letter == nullptr) return 10;  // nothing to search with
  return detail::fewest_decimals(number, code == detail::kFloat, *letter);
}

}  // namespace valueio
