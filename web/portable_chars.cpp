#include "web/portable_chars.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace taper::portable {

namespace {

// A positive double's shortest decimal: digits[0].digits[1]... times
// 10^exponent, without trailing zeros.
struct Decimal {
  char digits[17];
  int count = 0;
  int exponent = 0;
};

// The text "d.ddde+XX" of `d`, as strtod reads it.
double read_back(const Decimal& d) {
  char text[40];
  std::snprintf(text, sizeof text, "%c.%.*se%d", d.digits[0], d.count - 1, d.digits + 1, d.exponent);
  return std::strtod(text, nullptr);
}

// printf's "%.*e" text of `magnitude` with `count` digits, as a Decimal.
Decimal rounded(double magnitude, int count) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
  Decimal d;
  const char* c = text;
  for (; *c != 'e'; ++c) {
    if (*c != '.') d.digits[d.count++] = *c;
  }
  d.exponent = std::atoi(c + 1);
  return d;
}

// The next decimal of as many digits up from `d`.
Decimal next_up(Decimal d) {
  int i = d.count - 1;
  for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
  if (i >= 0) {
    ++d.digits[i];
  } else {
    d.digits[0] = '1';  // 9.99 -> 10.0: one digit more before the point
    ++d.exponent;
  }
  return d;
}

// The fewest digits that read back as `magnitude`, and of those the decimal
// nearest to it: printf's rounding to each count in turn. At a power of two
// the doubles below lie closer than those above, so that the rounding can
// fall outside below while the next decimal up still reads back.
Decimal shortest_decimal(double magnitude) {
  Decimal d;
  for (int count = 1; count <= 17; ++count) {
    d = rounded(magnitude, count);
    if (read_back(d) == magnitude) break;
    if (const Decimal up = next_up(d); read_back(up) == magnitude) {
      d = up;
      break;
    }
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

std::to_chars_result copy(char* first, char* last, const char* text, std::size_t size) {
  if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};
  std::memcpy(first, text, size);
  return {first + size, std::errc()};
}

// Scientific: "d.ddde+XX", at least two exponent digits.
std::string scientific(const Decimal& d) {
  std::string text(1, d.digits[0]);
  if (d.count > 1) {
    text += '.';
    text.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return text + exponent;
}

// Fixed: the digits around the point, with the zeros that place them. An
// integer wider than its digits is written exactly, as printf's "%.0f" does.
std::string fixed(const Decimal& d, double magnitude) {
  const auto count = static_cast<std::size_t>(d.count);
  if (d.exponent < 0)
    return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + std::string(d.digits, count);
  const auto integer_digits = static_cast<std::size_t>(d.exponent) + 1;
  if (integer_digits >= count) {
    char text[320];  // DBL_MAX has 309 digits
    std::snprintf(text, sizeof text, "%.0f", magnitude);
    return text;
  }
  return std::string(d.digits, integer_digits) + '.' + std::string(d.digits + integer_digits, count - integer_digits);
}

// "inf", "nan" and zero, which have no digits to choose; false for any
// other value.
bool special(double value, std::chars_format form, std::string& text) {
  const char* sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) {
    text = std::string(sign) + "inf";
  } else if (std::isnan(value)) {
    text = std::string(sign) + "nan";
  } else if (value == 0) {
    text = std::string(sign) + (form == std::chars_format::scientific ? "0e+00" : "0");
  } else {
    return false;
  }
  return true;
}

bool starts_with_word(const char* first, const char* last, const char* word) {
  const std::size_t size = std::strlen(word);
  if (static_cast<std::size_t>(last - first) < size) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if ((first[i] | 0x20) != word[i]) return false;
  }
  return true;
}

bool digit(const char* at, const char* last) { return at < last && *at >= '0' && *at <= '9'; }

// The end of the text that from_chars reads at `first`, or `first` when
// there is none.
const char* end_of_number(const char* first, const char* last) {
  const char* at = first;
  if (at < last && *at == '-') ++at;
  if (starts_with_word(at, last, "infinity")) return at + 8;
  if (starts_with_word(at, last, "inf")) return at + 3;
  if (starts_with_word(at, last, "nan")) {
    at += 3;
    if (at < last && *at == '(') {
      const char* close = at + 1;
      while (close < last && (std::isalnum(static_cast<unsigned char>(*close)) != 0 || *close == '_')) ++close;
      if (close < last && *close == ')') at = close + 1;
    }
    return at;
  }
  const char* digits = at;
  while (digit(at, last)) ++at;
  bool any = at > digits;
  if (at < last && *at == '.') {
    const char* fraction = ++at;
    while (digit(at, last)) ++at;
    any = any || at > fraction;
  }
  if (!any) return first;
  if (at < last && (*at == 'e' || *at == 'E')) {
    const char* exponent = at + 1;
    if (exponent < last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (digit(exponent, last)) {
      at = exponent;
      while (digit(at, last)) ++at;
    }
  }
  return at;
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, double value) {
  std::string text;
  if (!special(value, std::chars_format::general, text)) {
    const double magnitude = std::fabs(value);
    const Decimal d = shortest_decimal(magnitude);
    const std::string in_fixed = fixed(d, magnitude), in_scientific = scientific(d);
    text = std::string(value < 0 ? "-" : "") + (in_fixed.size() <= in_scientific.size() ? in_fixed : in_scientific);
  }
  return copy(first, last, text.data(), text.size());
}

std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format form) {
  if (form != std::chars_format::fixed && form != std::chars_format::scientific) {
    return {last, std::errc::invalid_argument};
  }
  std::string text;
  if (!special(value, form, text)) {
    const double magnitude = std::fabs(value);
    const Decimal d = shortest_decimal(magnitude);
    text = std::string(value < 0 ? "-" : "") + (form == std::chars_format::fixed ? fixed(d, magnitude) : scientific(d));
  }
  return copy(first, last, text.data(), text.size());
}

std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format form, int precision) {
  std::string text;
  if (special(value, form, text) && value != 0) return copy(first, last, text.data(), text.size());
  // Room for the widest: DBL_MAX's 309 integer digits, or the least
  // subnormal's 324 leading decimals, besides the precision's.
  text.resize(340 + static_cast<std::size_t>(precision > 0 ? precision : 0));
  int size = -1;
  if (form == std::chars_format::fixed) {
    size = std::snprintf(text.data(), text.size(), "%.*f", precision, value);
  } else if (form == std::chars_format::scientific) {
    size = std::snprintf(text.data(), text.size(), "%.*e", precision, value);
  } else if (form == std::chars_format::general) {
    size = std::snprintf(text.data(), text.size(), "%.*g", precision, value);
  }
  if (size < 0) return {last, std::errc::invalid_argument};
  return copy(first, last, text.data(), static_cast<std::size_t>(size));
}

std::from_chars_result from_chars(const char* first, const char* last, double& value) {
  const char* end = end_of_number(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  const bool negative = *first == '-';
  if (starts_with_word(first + (negative ? 1 : 0), end, "nan")) {  // a NaN's payload is not kept
    value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
    return {end, std::errc()};
  }
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  // Past the largest double, or below the least but not zero: as strtod
  // says, but without a value.
  if (errno == ERANGE && (std::isinf(read) || read == 0)) return {end, std::errc::result_out_of_range};
  value = read;
  return {end, std::errc()};
}

}  // namespace taper::portable
