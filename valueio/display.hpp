// The stages of a display text: the number formatted under the
// specification, rewritten in engineering notation, grouped, and set in
// the specification's literal text.
#ifndef VALUEIO_DISPLAY_HPP
#define VALUEIO_DISPLAY_HPP

#include <cstddef>
#include <string_view>

#include "valueio/buffer_sizes.hpp"
#include "valueio/type_codes.hpp"

namespace valueio::detail {

// A display text in its pieces: the literal text of the display format around
// the one formatted number ('%%' still doubled), and the exponent of an
// engineering text, empty until the number is rewritten. The number and the
// exponent are counted, not ended.
struct DisplayParts {
  std::string_view before;
  char number[kGroupedSize];
  std::size_t number_size;
  char exponent[kExponentSize];
  std::size_t exponent_size;
  std::string_view after;

  std::string_view number_text() const { return {number, number_size}; }
};

// format_display's answer for a specification that does not fit the value
// or the room: `vpr` then takes its error path.
inline constexpr int kRefused = -1;

// Writes the display text, ended, of the value at `value` under a
// specification: the formatted value, rewritten in engineering notation and
// grouped. Returns its length, or kRefused.
int format_display(const Specification& spec, const void* value, char (&display_text)[kDisplaySize]);

// Rewrites the parts of a float (code 8) or double (code 9) display in
// engineering notation: a mantissa from 1 to below 1000 with the fewest
// decimals that reproduce it, " E" and an exponent that is a multiple of
// three, then the trailing text. Infinite and not-a-number values keep their
// text. Returns false when the trailing text holds a conversion of its own.
bool rewrite_engineering(const Specification& spec, const void* value, DisplayParts& parts);

// Inserts a comma between the groups of three digits of a number's integer
// part, counted back from its last '.' or else its last digit; never first,
// after a sign or a blank, or among the decimals. It is handed the number
// alone (an engineering text's mantissa), so digits in the literal text
// around it never count. Takes the number's length and returns the new
// one; a number of three characters or fewer is left as it is.
std::size_t group_digits(char (&number)[kGroupedSize], std::size_t length);

}  // namespace valueio::detail

#endif  // VALUEIO_DISPLAY_HPP
