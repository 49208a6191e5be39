#include <cstring>

#include "valueio/buffer_sizes.hpp"
#include "valueio/characters.hpp"
#include "valueio/display.hpp"

namespace valueio::detail {

void group_digits(char (&number)[kGroupedSize]) {
  // One pass finds the length and the end of the integer part: the last
  // '.', else just after the last digit.
  std::size_t length = 0, last_point = 0, after_last_digit = 0;
  bool has_point = false;
  for (; number[length] != '\0'; ++length) {
    if (number[length] == '.') {
      has_point = true;
      last_point = length;
    } else if (is_digit(number[length])) {
      after_last_digit = length + 1;
    }
  }
  const std::size_t end = has_point ? last_point : after_last_digit;
  // Positions step back three at a time from the end; each insertion lies
  // after every position still to come, so none of them moves. A comma goes
  // only after a digit: never first, after a sign or a blank.
  for (std::size_t position = end; position > 3;) {
    position -= 3;
    if (!is_digit(number[position - 1]) || length + 1 >= sizeof number) continue;
    std::memmove(number + position + 1, number + position, length - position + 1);
    number[position] = ',';
    ++length;
  }
}

}  // namespace valueio::detail
