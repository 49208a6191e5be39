// Any standard input to taper ends with status 0 and its two result lines,
// or with status 1, no result lines and one message on stderr.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/streams.hpp"
#include "taper/dialogue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SwappedStreams streams(data, size);
  const int status = taper::run_taper();
  streams.close();
  const std::string_view out = streams.out(), err = streams.err();
  const std::size_t half = out.find("\nTaper half angle = ");
  const std::size_t included = out.find("\nTaper included angle = ");
  if (status == 0) {
    if (!err.empty() || half == std::string_view::npos || included < half || !out.ends_with(" in/in\n")) std::abort();
  } else if (status == 1) {
    if (half != std::string_view::npos || err.find('\n') != err.size() - 1) std::abort();
  } else {
    std::abort();
  }
  return 0;
}
