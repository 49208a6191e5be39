#include "report/messages.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "report/escape.hpp"

namespace taper {

namespace {

void line(std::string_view text) {
  std::string out = kProgram;
  out += ": ";
  out += text;
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace

void say(std::string_view text) { line(text); }

void say_at(std::string_view where, std::string_view text) {
  if (where.empty()) {
    line(text);
    return;
  }
  std::string out(where);
  out += ": ";
  out += text;
  line(out);
}

void warn(std::string_view where, std::string_view text) { say_at(where, "warning: " + std::string(text)); }

void usage_error(std::string_view text) {
  line(text);
  std::fputs("Try 'taper-report --help' for more information.\n", stderr);
}

void cannot(const char* verb, const char* path) {
  const std::string why = std::strerror(errno);
  line(std::string("cannot ") + verb + " " + quoted(path) + ": " + why);
}

}  // namespace taper
