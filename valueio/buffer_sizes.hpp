// The fixed buffers of the library, each sized for the longest text it
// holds, so that no routine needs the heap.
#ifndef VALUEIO_BUFFER_SIZES_HPP
#define VALUEIO_BUFFER_SIZES_HPP

#include <cstddef>

namespace valueio::detail {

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

}  // namespace valueio::detail

#endif  // VALUEIO_BUFFER_SIZES_HPP
