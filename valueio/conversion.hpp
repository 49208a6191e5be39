// The one conversion of a printf format, found and checked before any
// format built at run time reaches printf.
#ifndef VALUEIO_CONVERSION_HPP
#define VALUEIO_CONVERSION_HPP

#include <string_view>

namespace valueio::detail {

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

}  // namespace valueio::detail

#endif  // VALUEIO_CONVERSION_HPP
