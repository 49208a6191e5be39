#include "taper/reading.hpp"

#include "taper/utf8.hpp"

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

}  // namespace

Reading parse_reading(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && is_blank(*begin)) ++begin;
  while (end > begin && is_blank(end[-1])) --end;
  if (end == begin) return {ReadingKind::empty, 0};
  if (end_of_decimal(begin, end) != end) return {ReadingKind::not_number, 0};
  // The grammar is checked, so strtod reads exactly these characters, from
  // a copy that ends where they do.
  const std::string number(begin, end);
  const double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return {ReadingKind::not_number, 0};
  return {ReadingKind::number, value};
}

std::string printable(std::string_view text, std::size_t most) {
  const std::string_view shown = text.substr(0, most);
  std::string out;
  for (std::size_t i = 0; i < shown.size();) {
    const std::size_t length = utf8_length(shown, i);
    const std::size_t step = length == 0 ? 1 : length;
    const auto byte = static_cast<unsigned char>(shown[i]);
    const bool c1_control = byte == 0xc2 && length == 2 && static_cast<unsigned char>(shown[i + 1]) < 0xa0;
    if (byte == '\\') {
      out += "\\\\";
    } else if (length == 0 || byte < 0x20 || byte == 0x7f || c1_control) {
      // Escaped byte by byte: a terminal acts on control codes, and a byte
      // that is not UTF-8 could start one.
      for (std::size_t j = i; j < i + step; ++j) {
        char escape[sizeof "\\xff"];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(shown[j]));
        out += escape;
      }
    } else {
      out += shown.substr(i, length);
    }
    i += step;
  }
  if (text.size() > most) out += "...";
  return out;
}

std::string quoted(std::string_view text) {
  std::string out = printable(text, 60);
  out.insert(out.begin(), '\'');
  out += '\'';
  return out;
}

}  // namespace taper
