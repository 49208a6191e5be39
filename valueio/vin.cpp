#include <cstdio>
#include <cstring>

#include "valueio/buffer_sizes.hpp"
#include "valueio/reply.hpp"
#include "valueio/type_codes.hpp"
#include "valueio/valueio.hpp"

namespace valueio {

namespace {

// Reads one whole line of stdin, however long, keeping its first
// `size` - 1 characters. End of input and a read error give an empty line;
// neither is remembered, so the next prompt reads again.
void read_line(char* line, std::size_t size) {
  std::clearerr(stdin);
  std::size_t kept = 0;
  for (int c; (c = std::getc(stdin)) != EOF && c != '\n';) {
    if (kept + 1 < size) line[kept++] = static_cast<char>(c);
  }
  if (std::ferror(stdin)) kept = 0;
  line[kept] = '\0';
}

// The default, held in the variable kind of its code, for display and for
// the store when the reply does not convert.
union Default {
  char character;
  std::int8_t short_int;
  std::int16_t integer;
  std::int32_t long_int;
  float single;
  double number;
};

}  // namespace

void vin(const char* name, void* variable, const char* spec, double def, const char* units) {
  std::printf("%s [", name);
  const std::int8_t code = cf(spec);
  if (code == detail::kNoKind) {
    std::puts("VIN ERROR");
    return;
  }
  char line[detail::kReplySize];
  if (code == detail::kText) {
    // The current text stands for the default; units play no part.
    auto* text = static_cast<char*>(variable);
    std::printf("%.*s] ? ", static_cast<int>(detail::kTextSize - 1), text);
    std::fflush(stdout);
    read_line(line, detail::kTextSize);
    if (line[0] != '\0') std::memcpy(text, line, std::strlen(line) + 1);
    return;
  }
  Default shown;
  detail::store_default(code, def, &shown);
  vpr("", &shown, spec);
  if (units[0] != '\0') {
    std::printf(" %s] ? ", units);
  } else {
    std::fputs("] ? ", stdout);
  }
  std::fflush(stdout);  // the prompt is seen before the reply is awaited
  read_line(line, sizeof line);
  if (!detail::convert_reply(code, line, variable)) detail::store_default(code, def, variable);
}

}  // namespace valueio
