// A reply line, or a prompt's default, stored in the variable of a type code.
#ifndef VALUEIO_REPLY_HPP
#define VALUEIO_REPLY_HPP

#include <cstdint>

namespace valueio::detail {

// Converts a reply line into the variable of type code `code` (0, 2 to 9) as
// the code's reply conversion reads it. Returns false, leaving the variable
// untouched, when it reads no number (or, for a char, no character).
bool convert_reply(std::int8_t code, const char* line, void* variable);

// Stores the default in the variable of type code `code` (0, 2 to 9): the low
// bits of the truncated default for the integer codes, the nearest float for
// code 8, the double itself for code 9.
void store_default(std::int8_t code, double def, void* variable);

}  // namespace valueio::detail

#endif  // VALUEIO_REPLY_HPP
