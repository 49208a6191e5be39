// Any specification bytes and value bits through cf, ndp and vpr. Besides
// crashes and overruns it checks the engineering form of every finite
// nonzero double and float, that grouping only inserts commas, and that the
// fewest decimals are those that printf and strtod decide, and a double's
// text with them is printf's.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "valueio/decimals.hpp"
#include "valueio/display.hpp"
#include "valueio/tests/reference_decimals.hpp"
#include "valueio/type_codes.hpp"
#include "valueio/valueio.hpp"

namespace {

using valueio::detail::format_display;
using valueio::detail::kDisplaySize;
using valueio::detail::kRefused;
using valueio::detail::read_specification;

// The display text under a specification, or empty when refused.
std::string display(const void* value, const char* spec) {
  char text[kDisplaySize];
  const int length = format_display(read_specification(spec), value, text);
  if (length == kRefused) return "";
  if (length < 0 || static_cast<std::size_t>(length) >= kDisplaySize ||
      std::strlen(text) != static_cast<std::size_t>(length))
    std::abort();
  return text;
}

// "<mantissa> E<exponent>": a mantissa from 1 to 1000 (1000 only as a value
// just below it, rounded) and an exponent that is a multiple of three.
void check_engineering(const std::string& text) {
  const std::size_t blank = text.find(" E");
  if (blank == std::string::npos) std::abort();
  std::string mantissa = text.substr(0, blank);
  std::erase(mantissa, ',');
  const double shown = std::fabs(std::strtod(mantissa.c_str(), nullptr));
  const long exponent = std::strtol(text.c_str() + blank + 2, nullptr, 10);
  if (shown < 1 || shown > 1000 || exponent % 3 != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes are the value, as bits of every kind and as a text.
  alignas(8) unsigned char value[40] = {};
  const std::size_t bits = size < sizeof value - 1 ? size : sizeof value - 1;
  std::memcpy(value, data, bits);
  const std::string spec(reinterpret_cast<const char*>(data) + (size < 8 ? size : 8), size < 8 ? 0 : size - 8);

  valueio::cf(spec.c_str());
  valueio::ndp(value, spec.c_str());
  valueio::vpr("name", value, spec.c_str());
  display(value, spec.c_str());

  const auto number = valueio::detail::read_value<double>(value);
  const auto single = valueio::detail::read_value<float>(value);
  if (std::isfinite(number) && number != 0) check_engineering(display(&number, "le"));
  if (std::isfinite(single) && single != 0) check_engineering(display(&single, "e"));

  for (const char letter : {'f', 'e', 'g'}) {
    using valueio::detail::fewest_decimals;
    using valueio::testing::reference_decimals;
    if (fewest_decimals(number, false, letter) != reference_decimals(number, false, letter)) std::abort();
    const double widened = static_cast<double>(single);
    if (fewest_decimals(widened, true, letter) != reference_decimals(widened, true, letter)) std::abort();
  }

  if (std::isfinite(number)) {
    char printed[600], written[valueio::detail::kGroupedSize];
    std::snprintf(printed, sizeof printed, "%.*f", valueio::testing::reference_decimals(number, false, 'f'), number);
    valueio::detail::write_fewest_fixed(number, written);
    if (std::strcmp(printed, written) != 0) std::abort();
  }

  const auto integer = valueio::detail::read_value<std::int32_t>(value);
  std::string grouped = display(&integer, "ld");
  std::erase(grouped, ',');
  if (grouped != std::to_string(integer)) std::abort();
  return 0;
}
