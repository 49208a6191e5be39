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
    case kChar: return print_number(number, directive, int{read_value<char>(value)});
    case kText: return print_number(number, directive, static_cast<const char*>(value));
    case kShort: return print_number(number, directive, int{read_value<std::int8_t>(value)});
    case kShortUnsigned: return print_number(number, directive, int{read_value<std::uint8_t>(value)});
    case kInt: return print_number(number, directive, int{read_value<std::int16_t>(value)});
    case kUnsigned: return print_number(number, directive, unsigned{read_value<std::uint16_t>(value)});
    case kLong: return print_number(number, directive, long{read_value<std::int32_t>(value)});
    case kUnsignedLong: return print_number(number, directive, static_cast<unsigned long>(read_value<std::uint32_t>(value)));
    case kFloat: return print_number(number, directive, static_cast<double>(read_value<float>(value)));
    case kDouble: return print_number(number, directive, read_value<double>(value));
    default: return false;
  }
}

// The display format: a specification, or one rebuilt with its decimals.
constexpr std::size_t kFormatSize = kSpecMax + sizeof "%.10l";

// Builds the display format: a specification with its own '%' is the format;
// a floating one without is rebuilt as "%.", the fewest decimals, 'l' for a
// double, the conversion letter and its trailing text; any other gets a '%'
// in front.
bool build_format(std::int8_t code, const void* value, const char* spec, char (&format)[kFormatSize]) {
  const char* letter = conversion_letter(spec);
  if (std::strchr(spec, '%') != nullptr) {
    std::snprintf(format, sizeof format, "%s", spec);
  } else if (code == kFloat || code == kDouble) {
    if (letter == nullptr) return false;  // cf names no float without one
    const bool is_float = code == kFloat;
    std::snprintf(format, sizeof format, "%%.%d%s%s", fewest_decimals(read_floating(code, value), is_float, *letter),
                  is_float ? "" : "l", letter);
  } else {
    std::snprintf(format, sizeof format, "%%%s", spec);
  }
  return true;
}

bool holds_exponent_letter(std::string_view text) {
  for (const char c : text) {
    if (c == 'e' || c == 'E') return true;
  }
  return false;
}

// Returns the conversion letter of a finite float or double under a
// specification without its own '%', whose display is made without printf;
// nullptr for every other display.
const char* plain_letter(std::int8_t code, const void* value, std::string_view spec) {
  if (code != kFloat && code != kDouble) return nullptr;
  if (spec.find('%') != std::string_view::npos) return nullptr;
  if (!std::isfinite(read_floating(code, value))) return nullptr;
  return conversion_letter(spec.data());
}

// The display without printf: the number with the fewest decimals under the
// conversion letter, then the trailing text, in engineering form where an
// exponent letter appears. Only an exponent's 'E' would differ in case from
// printf's text, and a number with an exponent is rewritten from the value
// anyway. A number under 'e' or 'E' always holds one, so it goes straight to
// its engineering form.
bool format_plain_floating(std::int8_t code, const void* value, std::string_view spec, const char* letter,
                           DisplayParts& parts) {
  if (*letter == 'e' || *letter == 'E') return rewrite_engineering(code, value, spec.data(), parts);
  const std::size_t after = static_cast<std::size_t>(letter + 1 - spec.data());
  parts.before = {};
  parts.after = {spec.data() + after, spec.size() - after};
  const double number = read_floating(code, value);
  if (code == kDouble && (*letter == 'f' || *letter == 'F')) {
    write_fewest_fixed(number, parts.number);  // a fixed text holds no exponent letter
  } else {
    write_decimals(parts.number, kNumberSize, number, *letter, fewest_decimals(number, code == kFloat, *letter));
    if (holds_exponent_letter(parts.number)) return rewrite_engineering(code, value, spec.data(), parts);
  }
  if (holds_exponent_letter(parts.after)) return rewrite_engineering(code, value, spec.data(), parts);
  return true;
}

// The display through printf: the format built from the specification, its
// one conversion matched to the value's type, and a floating value's text
// in engineering form where an exponent letter appears. The literal text of
// the parts lies in `format`, which the caller keeps.
bool format_by_printf(std::int8_t code, const void* value, const char* spec, char (&format)[kFormatSize],
                      DisplayParts& parts) {
  Conversion conversion;
  if (!build_format(code, value, spec, format) || !find_conversion(format, conversion) || !fits(code, conversion)) {
    return false;
  }
  char directive[sizeof format];
  std::snprintf(directive, sizeof directive, "%.*s", static_cast<int>(conversion.directive.size()),
                conversion.directive.data());
  parts.before = conversion.before;
  parts.after = conversion.after;
  if (!format_number(code, value, directive, parts.number)) return false;
  if ((code == kFloat || code == kDouble) &&
      (holds_exponent_letter(parts.before) || holds_exponent_letter(parts.number) ||
       holds_exponent_letter(parts.after))) {
    return rewrite_engineering(code, value, spec, parts);
  }
  return true;
}

// Appends a piece of the display text, turning '%%' back into '%' in
// literal text.
bool append(char (&display_text)[kDisplaySize], std::size_t& used, std::string_view piece, bool literal) {
  if (!literal) {
    if (used + piece.size() >= sizeof display_text) return false;
    std::memcpy(display_text + used, piece.data(), piece.size());
    used += piece.size();
    display_text[used] = '\0';
    return true;
  }
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (used + 1 >= sizeof display_text) return false;
    display_text[used++] = piece[i];
    if (piece[i] == '%') ++i;
  }
  display_text[used] = '\0';
  return true;
}

}  // namespace

bool format_display(std::int8_t code, const void* value, const char* spec, char (&display_text)[kDisplaySize]) {
  const std::string_view spec_text(spec);
  if (spec_text.size() > kSpecMax) return false;
  // The number's buffer is written before it is read; only the exponent
  // starts empty.
  DisplayParts parts;
  parts.exponent[0] = '\0';
  char format[kFormatSize];
  const char* letter = plain_letter(code, value, spec_text);
  const bool formatted = letter != nullptr ? format_plain_floating(code, value, spec_text, letter, parts)
                                           : format_by_printf(code, value, spec, format, parts);
  if (!formatted) return false;
  if (code >= kInt) group_digits(parts.number);

  std::size_t used = 0;
  display_text[0] = '\0';
  return append(display_text, used, parts.before, true) && append(display_text, used, parts.number, false) &&
         append(display_text, used, parts.exponent, false) && append(display_text, used, parts.after, true);
}

}  // namespace detail

int vpr(const char* name, const void* value, const char* spec) {
  const std::int8_t code = cf(spec);
  char display_text[detail::kDisplaySize];
  if (code == detail::kNoKind || !detail::format_display(code, value, spec, display_text)) {
    return std::puts("vpr ERROR") < 0 ? -1 : 0;
  }
  if (name[0] != '\0') std::printf("%s = ", name);
  const bool add_line_end = std::strchr(spec, '\n') != nullptr && std::strchr(display_text, '\n') == nullptr;
  return std::printf(add_line_end ? "%s\n" : "%s", display_text);
}

}  // namespace valueio
