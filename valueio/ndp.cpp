#include <algorithm>
#include <bit>
#include <charconv>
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

// The text that printf writes for `value` with `count` decimals under the
// conversion letter: std::to_chars writes the same digits (its precision
// means what printf's does). Only the case of "inf", "nan" and the
// exponent's 'e' differ under the upper-case letters, and the read-back
// does not see case.
std::to_chars_result format_trial(char (&trial)[kNumberSize], int count, char letter, double value) {
  const std::chars_format form = letter == 'e' || letter == 'E'   ? std::chars_format::scientific
                                 : letter == 'g' || letter == 'G' ? std::chars_format::general
                                                                  : std::chars_format::fixed;
  return std::to_chars(trial, trial + sizeof trial, value, form, count);
}

// The text read back as strtod reads it: std::from_chars rounds as it does,
// and reads "inf" and "nan" too.
double read_back(const char* first, const char* last) {
  double back = 0;
  const std::from_chars_result read = std::from_chars(first, last, back);
  if (read.ec == std::errc::result_out_of_range) return std::strtod(first, nullptr);  // past the doubles: as strtod
  return back;
}

// Whether `count` decimals read back within the tolerance, by trial.
bool passes(double value, bool as_float, char letter, int count) {
  char trial[kNumberSize];
  const std::to_chars_result written = format_trial(trial, count, letter, value);
  const double back = read_back(trial, written.ptr);
  // A float compares with its read-back narrowed to a float: the count is
  // what reproduces the float, not its widened double.
  const double difference = as_float ? value - static_cast<double>(static_cast<float>(back)) : value - back;
  return std::fabs(difference) < kTolerance;
}

// The fewest decimals of a double under 'f', from its shortest round-trip
// text S, with k decimals: at every count d from k on, the text reads back
// as the value itself. Below k, rounding S to d decimals leaves a remainder
// r that the digits of S give; the read-back's true distance from the value
// lies within r plus or minus the margin (a unit in the last place, for
// the value against S and the read-back against its text, and the rounding
// of r itself). Only when the tolerance falls inside that band is a trial
// made, so the answer is always the trials' answer.
std::int16_t decimals_from_shortest(double value) {
  char text[400];
  const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  const char* point = std::find(text, shortest.ptr, '.');
  const char* fraction = point == shortest.ptr ? shortest.ptr : point + 1;
  const int k = static_cast<int>(shortest.ptr - fraction);
  const double magnitude = std::fabs(value);
  const double ulp = std::nextafter(magnitude, HUGE_VAL) - magnitude;
  constexpr double kPowers[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
  // tails[d]: the digits from the (d + 1)-th decimal on, as a fraction of one
  // unit of the d-th; forty digits are more than any margin can see.
  double tails[10];
  double tail = 0;
  for (int i = std::min(k, 40) - 1; i >= 0; --i) {
    tail = (tail + (fraction[i] - '0')) / 10;
    if (i <= 9) tails[i] = tail;
  }
  for (int d = 0; d <= 9; ++d) {
    if (d >= k) return static_cast<std::int16_t>(d);
    const double remainder = std::min(tails[d], 1 - tails[d]) * kPowers[d];
    const double margin = ulp + remainder * 1e-12 + 1e-24;
    if (remainder + margin < kTolerance) return static_cast<std::int16_t>(d);
    if (remainder - margin > kTolerance) continue;
    if (passes(value, false, 'f', d)) return static_cast<std::int16_t>(d);
  }
  return 10;
}

}  // namespace

std::int16_t fewest_decimals(double value, bool as_float, char letter) {
  if (!as_float && (letter == 'f' || letter == 'F') && std::isfinite(value)) return decimals_from_shortest(value);
  for (int count = 0; count <= 9; ++count) {
    if (passes(value, as_float, letter, count)) return static_cast<std::int16_t>(count);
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
