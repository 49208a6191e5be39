#include <cstring>

#include "valueio/buffer_sizes.hpp"
#include "valueio/characters.hpp"
#include "valueio/display.hpp"

namespace valueio::detail {

std::size_t group_digits(char (&number)[kGroupedSize], std::size_t length) {
  if (length <= 3) return length;  // too short to hold a fourth digit
  // The integer part ends at the last '.', else just after the last digit.
  std::size_t end = length;
  while (end > 0 && number[end - 1] != '.') --end;
  if (end > 0) {
    --end;
  } else {
    end = length;
    while (end > 0 && !is_digit(number[end - 1])) --end;
  }
  // Positions step back three at a time from the end; each insertion lies
  // after every position still to come, so none of them moves. A comma goes
  // only after a digit: never first, after a sign or a blank.
  for (std::size_t position = end; position > 3;) {
    position -= 3;
    if (!is_digit(number[position - 1]) || length + 1 >= sizeof number) continue;
    std::memmove(number + position + 1, number + position, length - position);
    number[position] = ',';
    ++length;
  }
  return length;
}

}  // namespace valueio::detail
