// taper-report's JSON Lines, each line parsed.
#ifndef REPORT_TESTS_JSON_LINES_HPP
#define REPORT_TESTS_JSON_LINES_HPP

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace taper::testing {

// Cuts the text at its newlines and parses each piece in order; an empty or malformed line makes
// parse throw.
inline std::vector<nlohmann::json> json_lines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  // Only a newline completes a line: "1\n2" yields just 1.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
  }
  return lines;
}

}  // namespace taper::testing

#endif  // REPORT_TESTS_JSON_LINES_HPP
