// Internals of the value library: type codes, buffer sizes and the pure
// stages that decide every byte of a display text or a stored reply. Only
// vpr.cpp, vin.cpp and cf's error line touch the console.
#ifndef VALUEIO_DISPLAY_HPP
#define VALUEIO_DISPLAY_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace valueio::detail {

// Type codes, as cf gives them.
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

// One formatted number: the longest the library makes itself is the largest
// negative double under ten decimals, 321 characters; the rest is room for a
// caller's own width or precision. A '%' specification whose width or
// precision exceeds kMaxField is refused, so the formatter never needs a
// work buffer of its own.
inline constexpr std::size_t kNumberSize = 512;
inline constexpr int kMaxField = static_cast<int>(kNumberSize) - 1;

// The number once grouped: at most one comma for every three characters.
inline constexpr std::size_t kGroupedSize = kNumberSize + (kNumberSize - 1) / 3;

// Specifications longer than this are refused by the display rather than cut.
inline constexpr std::size_t kSpecMax = 255;

// The engineering exponent: a blank, 'E' and a 16-bit exponent.
inline constexpr std::size_t kExponentSize = sizeof " E-32768";

// The display text: the literal text of the specification around the grouped
// number and its exponent.
inline constexpr std::size_t kDisplaySize = kSpecMax + kGroupedSize + kExponentSize;

// A reply line keeps as much as the longest number the display shows; the
// rest of a longer line is read and dropped.
inline constexpr std::size_t kReplySize = kNumberSize;

// A decimal digit: '0' to '9' and nothing else, whatever the locale.
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline bool is_one_of(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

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

// Returns the type code of a specification, kNoKind when it names none.
// Writes nothing: cf adds the error line.
std::int8_t type_code(const char* spec);

// Returns the conversion letter, the first of "eEfFgG" in the specification,
// or nullptr when it holds none.
const char* conversion_letter(const char* spec);

// Returns the fewest decimals, 0 to 9, with which `value` formatted under
// `letter` ("%.Ne" ...) reads back within 1e-9; 10 when no count does. With
// `as_float` the value is a widened float and the read-back is compared in
// float precision.
std::int16_t fewest_decimals(double value, bool as_float, char letter);

// A display text in its pieces: the literal text of the display format around
// the one formatted number ('%%' still doubled), and the exponent of an
// engineering text.
struct DisplayParts {
  std::string_view before;
  char number[kGroupedSize];
  char exponent[kExponentSize];
  std::string_view after;
};

// The one conversion of a display format, found by find_conversion.
struct Conversion {
  std::string_view before;     // literal text before it
  std::string_view directive;  // '%', flags, width, precision, length, letter
  std::string_view after;      // literal text after it
  std::string_view length;     // "", "h", "hh", "l", "ll", "L", "j", "z" or "t"
  char letter;
  bool alternate;    // the '#' flag
  bool zero_padded;  // the '0' flag
  bool has_precision;
};

// Finds the one conversion in a printf format. Returns false unless the format
// holds exactly one ('%%' is literal text) made of the flags "-+ #0", a width
// and a precision of at most kMaxField written in digits (never '*'), a length
// modifier and a letter of "diouxXcseEfFgGaA".
bool find_conversion(std::string_view format, Conversion& conversion);

// Returns whether every '%' of a literal text is one of a '%%' pair.
bool is_literal(std::string_view text);

// Writes the display text of the value of type code `code` at `value` under
// a specification: the formatted value, rewritten in engineering notation
// and grouped. Returns false when the specification does not fit the value
// or the room: `vpr` then takes its error path.
bool format_display(std::int8_t code, const void* value, const char* spec, char (&display_text)[kDisplaySize]);

// Rewrites the parts of a float (code 8) or double (code 9) display in
// engineering notation: a mantissa from 1 to below 1000 with the fewest
// decimals that reproduce it, " E" and an exponent that is a multiple of
// three, then the trailing text. Infinite and not-a-number values keep their
// text. Returns false when the trailing text holds a conversion of its own.
bool rewrite_engineering(std::int8_t code, const void* value, const char* spec, DisplayParts& parts);

// Inserts a comma between the groups of three digits of a number's integer
// part, counted back from its last '.' or else its last digit; never first,
// after a sign or a blank, or among the decimals. It is handed the number
// alone (an engineering text's mantissa), so digits in the literal text
// around it never count.
void group_digits(char (&number)[kGroupedSize]);

// Converts a reply line into the variable of type code `code` (0, 2 to 9) as
// the code's reply conversion reads it. Returns false, leaving the variable
// untouched, when it reads no number (or, for a char, no character).
bool convert_reply(std::int8_t code, const char* line, void* variable);

// Stores the default in the variable of type code `code` (0, 2 to 9): the low
// bits of the truncated default for the integer codes, the nearest float for
// code 8, the double itself for code 9.
void store_default(std::int8_t code, double def, void* variable);

}  // namespace valueio::detail

#endif  // VALUEIO_DISPLAY_HPP
