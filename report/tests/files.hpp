// Files of a test's own for taper-report to read and write, and their names
// as the shell takes them.
#ifndef REPORT_TESTS_FILES_HPP
#define REPORT_TESTS_FILES_HPP

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace taper::testing {

// A path of the test's own: each test runs in a process of its own,
// possibly beside the others.
inline std::string path_of(const std::string& name) {
  return ::testing::TempDir() + "taper-report-" + std::to_string(::getpid()) + "-" + name;
}

// Writes `text` into the test's own file `name` and returns its path.
inline std::string file_of(const std::string& name, const std::string& text) {
  const std::string path = path_of(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The whole of a file, or "" when there is none.
inline std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// `text` as one word for the shell, whatever it holds.
inline std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace taper::testing

#endif  // REPORT_TESTS_FILES_HPP
