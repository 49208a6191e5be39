#include "report/number_text.hpp"

#include <charconv>

namespace taper {

void append_number(std::string& out, double x) {
  char text[32];  // the longest shortest double is 24 characters: "-2.2250738585072014e-308"
  const auto [end, error] = std::to_chars(text, text + sizeof text, x);
  out.append(text, static_cast<std::size_t>(end - text));
}

std::string shortest(double x) {
  std::string text;
  append_number(text, x);
  return text;
}

}  // namespace taper
