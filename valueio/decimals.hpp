// The fewest decimals that reproduce a floating value, and a double's text
// with them.
#ifndef VALUEIO_DECIMALS_HPP
#define VALUEIO_DECIMALS_HPP

#include <cstddef>
#include <cstdint>

#include "valueio/buffer_sizes.hpp"

namespace valueio::detail {

// Returns the fewest decimals, 0 to 9, with which `value` formatted under
// `letter` ("%.Ne" ...) reads back within 1e-9; 10 when no count does. With
// `as_float` the value is a widened float and the read-back is compared in
// float precision.
std::int16_t fewest_decimals(double value, bool as_float, char letter);

// Writes the text that printf writes for `value` with `decimals` decimals
// under the conversion letter ("%.Ne" ...), ended, into `text` of `size`
// characters, and returns its end. std::to_chars writes the same digits (its
// precision means what printf's does); only the case of "inf", "nan" and the
// exponent's 'e' differ under the upper-case letters. The room is the
// caller's to give: kNumberSize holds every text of ten decimals or fewer.
char* write_decimals(char* text, std::size_t size, double value, char letter, int decimals);

// Writes the text that printf writes for a finite double under "%.Nf", N
// being fewest_decimals(value, false, 'f'), ended, and returns its end.
char* write_fewest_fixed(double value, char (&number)[kGroupedSize]);

}  // namespace valueio::detail

#endif  // VALUEIO_DECIMALS_HPP
