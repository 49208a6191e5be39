#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "valueio/buffer_sizes.hpp"
#include "valueio/decimals.hpp"
#include "valueio/type_codes.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace detail {

namespace {

// The search ends at the first count whose read-back lies strictly closer.
constexpr double kTolerance = 1e-9;
static_assert(std::bit_cast<std::uint64_t>(kTolerance) == 0x3E112E0BE826D695);

// The text read back as strtod reads it: std::from_chars rounds as it does,
// and reads "inf" and "nan" too.
double read_back(const char* first, const char* last) {
  double back = 0;
  const std::from_chars_result read = std::from_chars(first, last, back);
  if (read.ec == std::errc::result_out_of_range) return std::strtod(first, nullptr);  // past the doubles: as strtod
  return back;
}

// Whether the trial text of `value` reads back within the tolerance. A
// float compares with its read-back narrowed to a float: the count is what
// reproduces the float, not its widened double.
bool reads_back(double value, bool as_float, const char* first, const char* last) {
  const double back = read_back(first, last);
  const double difference = as_float ? value - static_cast<double>(static_cast<float>(back)) : value - back;
  return std::fabs(difference) < kTolerance;
}

constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr double kInversePowers[] = {1,     1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,
                                     1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17,
                                     1e-18, 1e-19, 1e-20, 1e-21, 1e-22, 1e-23, 1e-24, 1e-25};
// 10^0 to 10^19: every power of ten that a std::uint64_t holds.
constexpr std::array<std::uint64_t, 20> kIntegerPowers = [] {
  std::array<std::uint64_t, 20> powers{1};
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The decimals a tail is read to: the rest lies below 1e-25, under every
// margin of the decision.
constexpr int kTailDigits = 25;

// A double's shortest round-trip text under 'f', and what the decision
// needs of it: its decimals, the distance from the value to the text (at
// most half the gap to the next double away from zero), and the digits that
// rounding to each count of decimals would cut off.
struct Shortest {
  char text[kNumberSize];
  const char* point;  // the '.', or the end when the text has none
  int decimals;
  double gap;  // the value's unit in the last place
  int read;    // decimals read into the tails, at most kTailDigits
  // tails[d]: the decimals from the (d + 1)-th to the read-th, as an integer.
  // A shortest text has at most 17 significant digits, so each fits.
  std::uint64_t tails[10];

  explicit Shortest(double value) {
    const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    point = std::find(static_cast<const char*>(text), end, '.');
    const char* fraction = point == end ? end : point + 1;
    decimals = static_cast<int>(end - fraction);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(value));
    gap = std::bit_cast<double>(bits + 1) - std::bit_cast<double>(bits);
    read = std::min(decimals, kTailDigits);
    std::uint64_t all = 0;
    for (int i = 0; i < read; ++i) all = all * 10 + static_cast<std::uint64_t>(fraction[i] - '0');
    // Each count drops one more leading decimal; a nonzero one lies within
    // the significant digits, so its power of ten is one of the table's.
    for (int d = 0; d < std::min(read, 10); ++d) {
      tails[d] = all;
      if (const int digit = fraction[d] - '0')
        all -= static_cast<std::uint64_t>(digit) * kIntegerPowers[static_cast<std::size_t>(read - d - 1)];
    }
  }

  // The tail cut off at `d` decimals as a fraction of one unit of the d-th.
  double tail(int d) const { return static_cast<double>(tails[d]) * kInversePowers[read - d]; }

  // The distance from the text to the nearer text of `d` decimals, from the
  // integers alone, so that no subtraction of nearly equal doubles blurs it.
  double remainder(int d) const {
    const int cut = read - d;
    const std::uint64_t t = tails[d];
    const std::uint64_t nearer = cut <= 19 ? std::min(t, kIntegerPowers[static_cast<std::size_t>(cut)] - t) : t;
    return static_cast<double>(nearer) * kInversePowers[read];
  }
};

// Whether printf's text of the value with the shortest text's own count of
// decimals is that text. It is when the count is finer than the gap between
// doubles: then the shortest text is the one text of that many decimals that
// reads back as the value, and printf's, being nearer still, reads back too.
// (Below a power of two the gap is narrower, but there the shortest text of
// nine or fewer decimals is the exact value: 2^-j lies at least 5^-9 of its
// size from every shorter decimal.)
bool shortest_is_printed(const Shortest& s) { return s.decimals <= 9 && s.gap * kPowers[s.decimals] < 1; }

// Writes the shortest text cut to `decimals` decimals, one unit of the last
// kept decimal added when `up`; carries run through nines and may add a
// leading one ("9.96" to "10.0").
char* write_rounded(const Shortest& s, int decimals, bool up, char* number) {
  const std::size_t length =
      static_cast<std::size_t>(s.point - s.text) + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
  std::memcpy(number, s.text, length);
  number[length] = '\0';
  if (!up) return number + length;
  for (std::size_t i = length; i-- > 0;) {
    if (number[i] == '.') continue;
    if (number[i] != '9') {
      ++number[i];
      return number + length;
    }
    number[i] = '0';
    if (i == 0 || number[i - 1] == '-') {
      std::memmove(number + i + 1, number + i, length - i + 1);
      number[i] = '1';
      return number + length + 1;
    }
  }
  return number + length;  // not reached: a text holds a digit
}

// Writes printf's text of the value with `decimals` decimals, from the
// shortest text when its digits decide printf's rounding: when the digits
// cut off lie farther from half a unit than the text lies from the value.
char* write_fixed(double value, const Shortest& s, int decimals, char (&number)[kGroupedSize]) {
  if (decimals == s.decimals && shortest_is_printed(s)) return write_rounded(s, decimals, false, number);
  if (decimals < s.decimals && decimals <= 9) {
    const double tail = s.tail(decimals);
    if (std::fabs(tail - 0.5) > s.gap * kPowers[decimals] / 2 + 1e-12) {
      return write_rounded(s, decimals, tail > 0.5, number);
    }
  }
  return write_decimals(number, sizeof number, value, 'f', decimals);
}

// The fewest decimals of a double under 'f', from its shortest round-trip
// text S with k decimals: at every count d from k on, the text reads back
// as the value itself. Below k, rounding S to d decimals leaves a remainder
// r that the digits of S give; the read-back's true distance from the value
// lies within r plus or minus the margin (a unit in the last place, for
// the value against S and the read-back against its text, and the rounding
// of r itself). Only when the tolerance falls inside that band is a trial
// made, so the answer is always the trials' answer.
int decimals_from_shortest(double value, const Shortest& s) {
  // A text of eight or fewer decimals lies at least 1e-8 from every text of
  // fewer, so no shorter count passes unless the margin is wide.
  if (s.decimals <= 8 && s.gap < 1e-9) return s.decimals;
  for (int d = 0; d <= 9; ++d) {
    if (d >= s.decimals) return d;
    const double remainder = s.remainder(d);
    const double margin = s.gap + remainder * 1e-12 + 1e-24;
    if (remainder + margin < kTolerance) return d;
    if (remainder - margin > kTolerance) continue;
    char trial[kNumberSize];
    if (reads_back(value, false, trial, write_decimals(trial, sizeof trial, value, 'f', d))) return d;
  }
  return 10;
}

}  // namespace

char* write_decimals(char* text, std::size_t size, double value, char letter, int decimals) {
  const std::chars_format form = letter == 'e' || letter == 'E'   ? std::chars_format::scientific
                                 : letter == 'g' || letter == 'G' ? std::chars_format::general
                                                                  : std::chars_format::fixed;
  char* end = std::to_chars(text, text + size - 1, value, form, decimals).ptr;
  *end = '\0';
  return end;
}

std::int16_t fewest_decimals(double value, bool as_float, char letter) {
  if (!as_float && (letter == 'f' || letter == 'F') && std::isfinite(value)) {
    return static_cast<std::int16_t>(decimals_from_shortest(value, Shortest(value)));
  }
  for (int count = 0; count <= 9; ++count) {
    char trial[kNumberSize];
    if (reads_back(value, as_float, trial, write_decimals(trial, sizeof trial, value, letter, count))) {
      return static_cast<std::int16_t>(count);
    }
  }
  return 10;
}

char* write_fewest_fixed(double value, char (&number)[kGroupedSize]) {
  const Shortest shortest(value);
  return write_fixed(value, shortest, decimals_from_shortest(value, shortest), number);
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
