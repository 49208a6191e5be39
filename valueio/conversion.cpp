#include "valueio/conversion.hpp"

#include <string_view>

#include "valueio/buffer_sizes.hpp"
#include "valueio/characters.hpp"

namespace valueio::detail {

namespace {

// Reads the digits of a width or a precision at `at`. Returns false when the
// number exceeds kMaxField.
bool read_field(std::string_view format, std::size_t& at) {
  int value = 0;
  for (; at < format.size() && is_digit(format[at]); ++at) {
    value = value * 10 + (format[at] - '0');
    if (value > kMaxField) return false;
  }
  return true;
}

// The text from `from` for `count` characters. Callers keep within the text,
// so this needs none of substr's checks, nor the exception behind them.
std::string_view piece(std::string_view text, std::size_t from, std::size_t count) {
  return {text.data() + from, count};
}

// Length modifiers, two-letter ones first so that "hh" is not read as "h".
constexpr std::string_view kLengths[] = {"hh", "ll", "h", "l", "L", "j", "z", "t"};

}  // namespace

bool find_conversion(std::string_view format, Conversion& conversion) {
  bool found = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {  // a literal '%'
      ++i;
      continue;
    }
    if (found) return false;  // a second conversion has no argument
    Conversion c{};
    std::size_t at = i + 1;
    for (; at < format.size() && is_one_of(format[at], "-+ #0"); ++at) {
      c.alternate = c.alternate || format[at] == '#';
      c.zero_padded = c.zero_padded || format[at] == '0';
    }
    if (!read_field(format, at)) return false;
    if (at < format.size() && format[at] == '.') {
      c.has_precision = true;
      if (!read_field(format, ++at)) return false;
    }
    for (std::string_view length : kLengths) {
      if (piece(format, at, format.size() - at).starts_with(length)) {
        c.length = length;
        at += length.size();
        break;
      }
    }
    if (at >= format.size() || !is_one_of(format[at], "diouxXcseEfFgGaA")) return false;  // '*', 'n', 'p' ...
    c.letter = format[at];
    c.before = piece(format, 0, i);
    c.directive = piece(format, i, at + 1 - i);
    c.after = piece(format, at + 1, format.size() - at - 1);
    conversion = c;
    found = true;
    i = at;
  }
  return found;
}

bool is_literal(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 == text.size() || text[i + 1] != '%') return false;
    ++i;
  }
  return true;
}

}  // namespace valueio::detail
