// A small fixture for the routines that talk to the console: it runs a body
// with stdin reading the given replies and returns what it wrote to stdout.
#ifndef VALUEIO_TESTS_CONSOLE_HPP
#define VALUEIO_TESTS_CONSOLE_HPP

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "valueio/display.hpp"
#include "valueio/type_codes.hpp"

namespace valueio::testing {

template <typename Body>
std::string console(const std::string& replies, Body body) {
  char path[] = "/tmp/valueio-replies-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0 || ::write(fd, replies.data(), replies.size()) != static_cast<ssize_t>(replies.size())) std::abort();
  ::close(fd);
  if (std::freopen(path, "r", stdin) == nullptr) std::abort();
  ::unlink(path);

  std::fflush(stdout);
  const int saved = ::dup(1);
  std::FILE* capture = std::tmpfile();
  ::dup2(::fileno(capture), 1);
  body();
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);

  std::string written;
  std::rewind(capture);
  for (int c; (c = std::getc(capture)) != EOF;) written += static_cast<char>(c);
  std::fclose(capture);
  return written;
}

// The display text of a value under a specification, or "(refused)" where
// vpr would take its error path.
template <typename T>
std::string display(const T& value, const char* spec) {
  char text[detail::kDisplaySize];
  const int length = detail::format_display(detail::read_specification(spec), &value, text);
  if (length == detail::kRefused) return "(refused)";
  std::string shown = text;
  if (static_cast<std::size_t>(length) != shown.size()) shown += " (miscounted)";
  return shown;
}

}  // namespace valueio::testing

#endif  // VALUEIO_TESTS_CONSOLE_HPP
