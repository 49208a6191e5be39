// The fewest decimals that reproduce a floating value, and a double's text
// with them.
#ifndef VALUEIO_DECIMALS_HPP
#define VALUEIO_DECIMALS_HPP

#include <cstdint>

#include "valueio/buffer_sizes.hpp"

namespace valueio::detail {

// Returns the fewest decimals, 0 to 9, with which `value` formatted under
// `letter` ("%.Ne" ...) reads back within 1e-9; 10 when no count does. With
// `as_float` the value is a widened float and the read-back is compared in
// float precision.
std::int16_t fewest_decimals(double value, bool as_float, char letter);

// Writes the text that printf writes for a finite double under "%.Nf", N
// being fewest_decimals(value, false, 'f'), and returns N.
std::int16_t write_fewest_fixed(double value, char (&number)[kGroupedSize]);

}  // namespace valueio::detail

#endif  // VALUEIO_DECIMALS_HPP
