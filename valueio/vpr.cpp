#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "valueio/buffer_sizes.hpp"
#include "valueio/characters.hpp"
#include "valueio/conversion.hpp"
#include "valueio/decimals.hpp"
#include "valueio/display.hpp"
#include "valueio/type_codes.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace detail {

namespace {

// Whether the one conversion of the display format takes, with no undefined
// behaviour, the argument that `code` hands over: an int for codes 0 and 2
// to 4, an unsigned int for 5, a long or unsigned long for 6 and 7, a double
// for 8 and 9 and a text for 1.
bool fits(std::int8_t code, const Conversion& c) {
  if (c.alternate && !is_one_of(c.letter, "oxXeEfFgGaA")) return false;
  if (c.zero_padded && is_one_of(c.letter, "cs")) return false;
  if (c.has_precision && c.letter == 'c') return false;
  switch (code) {
    case kText:
      return c.letter == 's' && c.length.empty();
    case kChar:
    case kShort:
    case kShortUnsigned:
    case kInt:
    case kUnsigned:
      if (c.letter == 'c') return c.length.empty();
      return is_one_of(c.letter, "diouxX") && (c.length.empty() || c.length == "h" || c.length == "hh");
    case kLong:
    case kUnsignedLong:
      return is_one_of(c.letter, "diouxX") && c.length == "l";
    case kFloat:
    case kDouble:
      return is_one_of(c.letter, "eEfFgGaA") && (c.length.empty() || c.length == "l");
    default:
      return false;
  }
}

// The one place where a format built at run time reaches printf: the
// directive holds exactly one conversion, which fits() has matched to the
// argument's type.
template <typename Argument>
bool print_number(char (&number)[kGroupedSize], const char* directive, Argument argument) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int written = std::snprintf(number, kNumberSize, directive, argument);
#pragma GCC diagnostic pop
  return written >= 0 && static_cast<std::size_t>(written) < kNumberSize;
}

// Formats the value, read at its address as the code's kind, under the
// directive into the number.
bool format_number(std::int8_t code, const void* value, const char* directive, char (&number)[kGroupedSize]) {
  switch (code) {
    case kChar:
      return print_number(number, directive, int{read_value<char>(value)});
    case kText:
      return print_number(number, directive, static_cast<const char*>(value));
    case kShort:
      return print_number(number, directive, int{read_value<std::int8_t>(value)});
    case kShortUnsigned:
      return print_number(number, directive, int{read_value<std::uint8_t>(value)});
    case kInt:
      return print_number(number, directive, int{read_value<std::int16_t>(value)});
    case kUnsigned:
      return print_number(number, directive, unsigned{read_value<std::uint16_t>(value)});
    case kLong:
      return print_number(number, directive, long{read_value<std::int32_t>(value)});
    case kUnsignedLong:
      return print_number(number, directive, static_cast<unsigned long>(read_value<std::uint32_t>(value)));
    case kFloat:
      return print_number(number, directive, static_cast<double>(read_value<float>(value)));
    case kDouble:
      return print_number(number, directive, read_value<double>(value));
    default:
      return false;
  }
}

// The display format: a specification, or one rebuilt with its decimals.
constexpr std::size_t kFormatSize = kSpecMax + sizeof "%.10l";

// Builds the display format: a specification with its own '%' is the format;
// a floating one without is rebuilt as "%.", the fewest decimals, 'l' for a
// double, the conversion letter and its trailing text; any other gets a '%'
// in front.
bool build_format(const Specification& spec, const void* value, char (&format)[kFormatSize]) {
  if (spec.has_percent) {
    std::snprintf(format, sizeof format, "%s", spec.text);
  } else if (spec.code == kFloat || spec.code == kDouble) {
    if (spec.letter == nullptr) return false;  // cf names no float without one
    const bool is_float = spec.code == kFloat;
    std::snprintf(format, sizeof format, "%%.%d%s%s",
                  fewest_decimals(read_floating(spec.code, value), is_float, *spec.letter), is_float ? "" : "l",
                  spec.letter);
  } else {
    std::snprintf(format, sizeof format, "%%%s", spec.text);
  }
  return true;
}

bool holds_exponent_letter(std::string_view text) {
  for (const char c : text) {
    if (c == 'e' || c == 'E') return true;
  }
  return false;
}

// Whether the display of a float or double is made without printf: a
// finite value under a specification without its own '%'.
bool is_plain_floating(const Specification& spec, const void* value) {
  return (spec.code == kFloat || spec.code == kDouble) && !spec.has_percent && spec.letter != nullptr &&
         std::isfinite(read_floating(spec.code, value));
}

// The display without printf: the number with the fewest decimals under the
// conversion letter, then the trailing text, in engineering form where an
// exponent letter appears. Only an exponent's 'E' would differ in case from
// printf's text, and a number with an exponent is rewritten from the value
// anyway. A number under 'e' or 'E' always holds one, so it goes straight to
// its engineering form.
bool format_plain_floating(const Specification& spec, const void* value, DisplayParts& parts) {
  const char letter = *spec.letter;
  if (letter == 'e' || letter == 'E') return rewrite_engineering(spec, value, parts);
  parts.before = {};
  parts.after = spec.trailing();
  const double number = read_floating(spec.code, value);
  if (spec.code == kDouble && (letter == 'f' || letter == 'F')) {
    parts.number_size = static_cast<std::size_t>(write_fewest_fixed(number, parts.number) - parts.number);
    // a fixed text holds no exponent letter
  } else {
    const char* end =
        write_decimals(parts.number, kNumberSize, number, letter, fewest_decimals(number, spec.code == kFloat, letter));
    parts.number_size = static_cast<std::size_t>(end - parts.number);
    if (holds_exponent_letter(parts.number_text())) return rewrite_engineering(spec, value, parts);
  }
  if (holds_exponent_letter(parts.after)) return rewrite_engineering(spec, value, parts);
  return true;
}

// The display through printf: the format built from the specification, its
// one conversion matched to the value's type, and a floating value's text
// in engineering form where an exponent letter appears. The literal text of
// the parts lies in `format`, which the caller keeps.
bool format_by_printf(const Specification& spec, const void* value, char (&format)[kFormatSize], DisplayParts& parts) {
  Conversion conversion;
  if (!build_format(spec, value, format) || !find_conversion(format, conversion) || !fits(spec.code, conversion)) {
    return false;
  }
  char directive[sizeof format];
  std::snprintf(directive, sizeof directive, "%.*s", static_cast<int>(conversion.directive.size()),
                conversion.directive.data());
  parts.before = conversion.before;
  parts.after = conversion.after;
  if (!format_number(spec.code, value, directive, parts.number)) return false;
  parts.number_size = std::strlen(parts.number);  // a char 0 under 'c' ends the number, as printf's "%s" would
  if ((spec.code == kFloat || spec.code == kDouble) &&
      (holds_exponent_letter(parts.before) || holds_exponent_letter(parts.number_text()) ||
       holds_exponent_letter(parts.after))) {
    return rewrite_engineering(spec, value, parts);
  }
  return true;
}

// Appends a piece of the display text, turning '%%' back into '%' in
// literal text.
bool append(char (&display_text)[kDisplaySize], std::size_t& used, std::string_view piece, bool literal) {
  if (piece.empty()) return true;
  if (!literal || piece.find('%') == std::string_view::npos) {
    if (used + piece.size() >= sizeof display_text) return false;
    std::memcpy(display_text + used, piece.data(), piece.size());
    used += piece.size();
    return true;
  }
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (used + 1 >= sizeof display_text) return false;
    display_text[used++] = piece[i];
    if (piece[i] == '%') ++i;
  }
  return true;
}

}  // namespace

int format_display(const Specification& spec, const void* value, char (&display_text)[kDisplaySize]) {
  if (spec.code == kNoKind || spec.size > kSpecMax) return kRefused;
  // The number's buffer is written before it is read; only the exponent
  // starts empty.
  DisplayParts parts;
  parts.exponent_size = 0;
  char format[kFormatSize];
  const bool formatted = is_plain_floating(spec, value) ? format_plain_floating(spec, value, parts)
                                                        : format_by_printf(spec, value, format, parts);
  if (!formatted) return kRefused;
  if (spec.code >= kInt) parts.number_size = group_digits(parts.number, parts.number_size);

  std::size_t used = 0;
  if (!append(display_text, used, parts.before, true) || !append(display_text, used, parts.number_text(), false) ||
      !append(display_text, used, {parts.exponent, parts.exponent_size}, false) ||
      !append(display_text, used, parts.after, true)) {
    return kRefused;
  }
  display_text[used] = '\0';
  return static_cast<int>(used);
}

}  // namespace detail

namespace {

// A name, " = " and the display text go out in one write when they fit this
// line; a longer name and its " = " go first. The bytes are the same.
constexpr std::size_t kLineSize = 256;

// Writes the name prefix (when the name is not empty), the display text and,
// when the specification holds a line end that the text lacks, one line end.
// Returns the count of characters written after the name, or -1 when the
// stream refuses them.
int write_display(const char* name, char (&display_text)[detail::kDisplaySize], std::size_t length,
                  bool spec_has_line_end) {
  // The terminator's place holds the line end: the text is written by length.
  if (spec_has_line_end && std::memchr(display_text, '\n', length) == nullptr) display_text[length++] = '\n';
  const char* text = display_text;
  std::size_t size = length;
  char line[kLineSize];
  if (name[0] != '\0') {
    const std::size_t name_size = std::strlen(name);
    if (name_size + 3 + length <= sizeof line) {
      // The line is written by its length: it needs no terminator.
      std::memcpy(line, name, name_size);       // NOLINT(bugprone-not-null-terminated-result)
      std::memcpy(line + name_size, " = ", 3);  // NOLINT(bugprone-not-null-terminated-result)
      std::memcpy(line + name_size + 3, display_text, length);
      text = line;
      size = name_size + 3 + length;
    } else {
      std::fputs(name, stdout);
      std::fputs(" = ", stdout);
    }
  }
  return std::fwrite(text, 1, size, stdout) == size ? static_cast<int>(length) : -1;
}

}  // namespace

int vpr(const char* name, const void* value, const char* spec) {
  const detail::Specification reading = detail::read_specification(spec);
  char display_text[detail::kDisplaySize];
  const int length = detail::checked_code(reading) == detail::kNoKind
                         ? detail::kRefused
                         : detail::format_display(reading, value, display_text);
  if (length == detail::kRefused) return std::puts("vpr ERROR") < 0 ? -1 : 0;
  return write_display(name, display_text, static_cast<std::size_t>(length), reading.has_line_end);
}

}  // namespace valueio
