#include "valueio/reply.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "valueio/buffer_sizes.hpp"
#include "valueio/characters.hpp"
#include "valueio/type_codes.hpp"

namespace valueio::detail {

namespace {

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Stores the low bytes of `value` that the variable of `code` holds.
void store_integer(std::int8_t code, std::uint64_t value, void* variable) {
  switch (code) {
    case kChar:
    case kShort:
    case kShortUnsigned: {
      const auto byte = static_cast<std::uint8_t>(value);
      std::memcpy(variable, &byte, sizeof byte);
      break;
    }
    case kInt:
    case kUnsigned: {
      const auto half = static_cast<std::uint16_t>(value);
      std::memcpy(variable, &half, sizeof half);
      break;
    }
    default: {
      const auto word = static_cast<std::uint32_t>(value);
      std::memcpy(variable, &word, sizeof word);
      break;
    }
  }
}

// A signed or unsigned decimal integer after leading blanks. The value wraps
// to the variable's width as a narrow store would: "-1" read for an unsigned
// integer stores 65535.
bool read_integer(std::int8_t code, const char* line, void* variable) {
  while (is_blank(*line)) ++line;
  const bool negative = *line == '-';
  if (*line == '-' || *line == '+') ++line;
  if (!is_digit(*line)) return false;
  std::uint64_t value = 0;
  for (; is_digit(*line); ++line) value = value * 10 + static_cast<std::uint64_t>(*line - '0');
  store_integer(code, negative ? 0 - value : value, variable);
  return true;
}

// The length of the decimal floating-point number at the start of `text`: a
// sign, digits with an optional point, and an exponent that counts only with
// digits of its own. Hexadecimal, "inf" and "nan" are not numbers here.
std::size_t decimal_number_length(const char* text) {
  std::size_t at = 0;
  if (text[at] == '-' || text[at] == '+') ++at;
  std::size_t digits = 0;
  for (; is_digit(text[at]); ++at) ++digits;
  if (text[at] == '.') {
    for (++at; is_digit(text[at]); ++at) ++digits;
  }
  if (digits == 0) return 0;
  if (text[at] == 'e' || text[at] == 'E') {
    std::size_t exponent = at + 1;
    if (text[exponent] == '-' || text[exponent] == '+') ++exponent;
    if (is_digit(text[exponent])) {
      while (is_digit(text[exponent])) ++exponent;
      at = exponent;
    }
  }
  return at;
}

// Reads the number through the platform's conversion, but only the prefix
// checked above, so that its notion of a number never widens ours.
bool read_floating(std::int8_t code, const char* line, void* variable) {
  while (is_blank(*line)) ++line;
  std::size_t length = decimal_number_length(line);
  if (length == 0) return false;
  char number[kReplySize];
  if (length >= sizeof number) length = sizeof number - 1;  // vin's lines never are this long
  std::memcpy(number, line, length);
  number[length] = '\0';
  if (code == kFloat) {
    const float value = std::strtof(number, nullptr);
    std::memcpy(variable, &value, sizeof value);
  } else {
    const double value = std::strtod(number, nullptr);
    std::memcpy(variable, &value, sizeof value);
  }
  return true;
}

// The default truncated toward zero; one beyond the 64-bit range, or not a
// number, has no truncation and saturates (not a number gives 0).
std::int64_t truncate(double def) {
  if (std::isnan(def)) return 0;
  if (def >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
  if (def < -0x1p63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(def);
}

}  // namespace

bool convert_reply(std::int8_t code, const char* line, void* variable) {
  switch (code) {
    case kChar:
      if (line[0] == '\0') return false;
      std::memcpy(variable, line, 1);  // the first character, blank or not
      return true;
    case kFloat:
    case kDouble:
      return read_floating(code, line, variable);
    default:
      return read_integer(code, line, variable);
  }
}

void store_default(std::int8_t code, double def, void* variable) {
  if (code == kFloat) {
    const auto single = static_cast<float>(def);
    std::memcpy(variable, &single, sizeof single);
  } else if (code == kDouble) {
    std::memcpy(variable, &def, sizeof def);
  } else {
    store_integer(code, static_cast<std::uint64_t>(truncate(def)), variable);
  }
}

}  // namespace valueio::detail
