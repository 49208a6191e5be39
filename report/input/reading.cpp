#include "report/input/reading.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace taper {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the decimal number that starts at `p`, before `end`, or
// nullptr when none does.
const char* end_of_decimal(const char* p, const char* end) {
  const auto digits_from = [&](const char* q) {
    while (q < end && is_digit(*q)) ++q;
    return q;
  };
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* q = digits_from(p);
  std::size_t count = static_cast<std::size_t>(q - p);
  if (q < end && *q == '.') {
    const char* decimals = q + 1;
    q = digits_from(decimals);
    count += static_cast<std::size_t>(q - decimals);
  }
  if (count == 0) return nullptr;
  if (q < end && (*q == 'e' || *q == 'E')) {
    const char* exponent = q + 1;
    if (exponent < end && (*exponent == '+' || *exponent == '-')) ++exponent;
    const char* exponent_end = digits_from(exponent);
    if (exponent_end == exponent) return nullptr;  // "1e" is no number: strtod would read 1
    q = exponent_end;
  }
  return q;
}

// A digit other than 0 before the exponent: the text names no zero.
bool names_nonzero(const char* p, const char* end) {
  for (; p < end && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '1' && *p <= '9') return true;
  }
  return false;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

Reading parse_reading(std::string_view text) {
  const std::string_view trimmed = trim_blanks(text);
  const char* begin = trimmed.data();
  const char* end = begin + trimmed.size();
  if (end == begin) return {ReadingKind::empty, 0};
  if (end_of_decimal(begin, end) != end) return {ReadingKind::not_number, 0};
  // The grammar is checked, so from_chars reads exactly these characters
  // and rounds as strtod does; where it cannot (out of range), strtod reads
  // them from a copy that ends where they do.
  double value = 0;
  const char* digits = *begin == '+' ? begin + 1 : begin;  // from_chars takes no plus
  const auto [stop, error] = std::from_chars(digits, end, value);
  if (error != std::errc() || stop != end) {
    const std::string number(begin, end);
    value = std::strtod(number.c_str(), nullptr);
  }
  // Beyond the doubles at either end: too large reads as inf, too small
  // as 0 or as a subnormal, which has lost the digits written.
  if (!std::isfinite(value) || std::fpclassify(value) == FP_SUBNORMAL || (value == 0 && names_nonzero(begin, end))) {
    return {ReadingKind::not_number, 0};
  }
  return {ReadingKind::number, value};
}

Reading parse_reading(std::string_view text, bool decimal_comma) {
  if (!decimal_comma) return parse_reading(text);
  if (text.find('.') != std::string_view::npos) return {ReadingKind::not_number, 0};
  std::string pointed(text);
  const std::size_t comma = pointed.find(',');
  if (comma != std::string::npos) pointed[comma] = '.';  // a second comma stays and refuses the text
  return parse_reading(pointed);
}

}  // namespace taper
