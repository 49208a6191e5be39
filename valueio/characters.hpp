// Character classes that hold whatever the locale.
#ifndef VALUEIO_CHARACTERS_HPP
#define VALUEIO_CHARACTERS_HPP

#include <string_view>

namespace valueio::detail {

// A decimal digit: '0' to '9' and nothing else.
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline bool is_one_of(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

}  // namespace valueio::detail

#endif  // VALUEIO_CHARACTERS_HPP
