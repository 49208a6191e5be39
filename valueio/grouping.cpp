#include <cstring>

#include "valueio/display.hpp"

namespace valueio::detail {

void group_digits(char (&number)[kGroupedSize]) {
  std::size_t length = std::strlen(number);
  // The end of the integer part: the last '.', else just after the last digit.
  std::size_t end = length;
  if (const char* point = std::strrchr(number, '.')) {
    end = static_cast<std::size_t>(point - number);
  } else {
    while (end > 0 && !is_digit(number[end - 1])) --end;
    if (end == 0) return;  // no digit at all
  }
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
