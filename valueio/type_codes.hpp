// The type codes that cf gives a specification, and reading a variable of
// each kind at an untyped address.
#ifndef VALUEIO_TYPE_CODES_HPP
#define VALUEIO_TYPE_CODES_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace valueio::detail {

inline constexpr std::int8_t kNoKind = -1;        // no type letter: an error
inline constexpr std::int8_t kChar = 0;           // 'c': a char
inline constexpr std::int8_t kText = 1;           // 's': a char[40] text
inline constexpr std::int8_t kShort = 2;          // 'hd', 'hi': a std::int8_t
inline constexpr std::int8_t kShortUnsigned = 3;  // 'hu': a std::uint8_t
inline constexpr std::int8_t kInt = 4;            // 'd', 'i': a std::int16_t
inline constexpr std::int8_t kUnsigned = 5;       // 'u': a std::uint16_t
inline constexpr std::int8_t kLong = 6;           // 'ld', 'li': a std::int32_t
inline constexpr std::int8_t kUnsignedLong = 7;   // 'lu': a std::uint32_t
inline constexpr std::int8_t kFloat = 8;          // 'f', 'e', 'g': a float
inline constexpr std::int8_t kDouble = 9;         // 'lf', 'le', 'Lg': a double

// A text variable (code 1) holds 39 characters and the terminator.
inline constexpr std::size_t kTextSize = 40;

// What the display needs of a specification, read in one pass.
struct Specification {
  const char* text;
  std::size_t size;
  std::int8_t code;    // the type code, kNoKind when it names none
  const char* letter;  // the conversion letter, the first of "eEfFgG", or nullptr
  bool has_percent;    // a '%' makes it a format of its own
  bool has_line_end;

  // The text after the conversion letter; empty without one.
  std::string_view trailing() const {
    if (letter == nullptr) return {};
    const auto after = static_cast<std::size_t>(letter + 1 - text);
    return {text + after, size - after};
  }
};

Specification read_specification(const char* spec);

// Returns the type code of a specification, kNoKind when it names none.
// Writes nothing: cf adds the error line.
std::int8_t type_code(const char* spec);

// cf's answer for a specification already read: its code, after the line
// "cf ERROR" when it names none.
std::int8_t checked_code(const Specification& spec);

// Returns the conversion letter, the first of "eEfFgG" in the specification,
// or nullptr when it holds none.
const char* conversion_letter(const char* spec);

// The variable of a kind at an untyped address, which need not be aligned.
template <typename T>
T read_value(const void* value) {
  T v;
  std::memcpy(&v, value, sizeof v);
  return v;
}

// A floating value as a double: a float for code 8, a double for any other.
inline double read_floating(std::int8_t code, const void* value) {
  return code == kFloat ? static_cast<double>(read_value<float>(value)) : read_value<double>(value);
}

}  // namespace valueio::detail

#endif  // VALUEIO_TYPE_CODES_HPP
