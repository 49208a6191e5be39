// Any reply bytes, through vin for every type code: nothing is written
// beyond the variable, and each call consumes exactly one line.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/streams.hpp"
#include "valueio/valueio.hpp"

namespace {
// One specification for each type code, 0 to 9, and the width of its variable.
struct Kind {
  const char* spec;
  std::size_t width;
};
const Kind kKinds[] = {{"c", 1}, {"s", 40},   {"hd", 1}, {"hu", 1}, {"d in", 2},
                       {"u", 2}, {"%8ld", 4}, {"lu", 4}, {"e", 4},  {"lf mm", 8}};
constexpr std::size_t kGuard = 32;
constexpr std::size_t kVariable = 40;  // the largest variable: a text
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Kind& kind = kKinds[data[0] % 10];
  const double def = (data[0] & 0x80) != 0 ? -2.9 : 70000.5;
  ++data;
  --size;

  unsigned char memory[kGuard + kVariable + kGuard];
  std::memset(memory, 0xA5, sizeof memory);
  unsigned char* variable = memory + kGuard;
  if (kind.width == kVariable) std::memcpy(variable, "current", sizeof "current");
  const void* line_end = std::memchr(data, '\n', size);
  const long first_line =
      line_end == nullptr ? static_cast<long>(size) : static_cast<const std::uint8_t*>(line_end) - data + 1;

  SwappedStreams streams(data, size);
  valueio::vin("Reply", variable, kind.spec, def, "in");
  const long position = streams.input_position();
  valueio::vin("Again", variable, kind.spec, def, "");
  streams.close();

  if (size > 0 && position != first_line) std::abort();
  for (std::size_t i = 0; i < sizeof memory; ++i) {
    if ((i < kGuard || i >= kGuard + kind.width) && memory[i] != 0xA5) std::abort();
  }
  return 0;
}
