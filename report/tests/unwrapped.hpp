// The text report's sentences as one line each, for tests that look for a
// sentence whatever its line breaks.
#ifndef REPORT_TESTS_UNWRAPPED_HPP
#define REPORT_TESTS_UNWRAPPED_HPP

#include <string>

namespace taper::testing {

// The text without the line breaks and indents (9 columns or more) that
// set it in 80 columns.
inline std::string unwrapped(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t next = text.find_first_not_of(' ', at + 1);
    if (text[at] == '\n' && next != std::string::npos && next - at > 9) {
      out += ' ';
      at = next - 1;
    } else {
      out += text[at];
    }
  }
  return out;
}

}  // namespace taper::testing

#endif  // REPORT_TESTS_UNWRAPPED_HPP
