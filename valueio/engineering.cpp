#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "valueio/buffer_sizes.hpp"
#include "valueio/conversion.hpp"
#include "valueio/decimals.hpp"
#include "valueio/display.hpp"
#include "valueio/type_codes.hpp"

namespace valueio::detail {

namespace {

// Scales the magnitude to a mantissa of the value's own width (float or
// double) and a power of ten that is a multiple of three.
template <typename Mantissa>
void scale(double magnitude, Mantissa& mantissa, std::int16_t& exponent) {
  exponent = static_cast<std::int16_t>(std::floor(std::log10(magnitude)));
  // The product is formed in extended precision and rounded once. Below
  // 1e-308 the power 10^309 and beyond leaves the double range, so such a
  // value is scaled by an extended power instead.
  const long double power = exponent >= -308 ? static_cast<long double>(std::pow(10.0, -static_cast<double>(exponent)))
                                             : std::pow(10.0L, -static_cast<long double>(exponent));
  mantissa = static_cast<Mantissa>(static_cast<long double>(magnitude) * power);
  // Only multiplies, never divides: rounding may leave the mantissa just
  // below 1, and then it ends at 1000 rather than at 1.
  while (exponent % 3 != 0 || mantissa < 1) {
    mantissa = static_cast<Mantissa>(mantissa * 10);
    --exponent;
  }
}

template <typename Mantissa>
void rewrite(double value, DisplayParts& parts) {
  Mantissa mantissa = 0;
  std::int16_t exponent = 0;
  if (value != 0) {  // zero, of either sign, shows as "0 E0"
    scale(std::fabs(value), mantissa, exponent);
    if (value < 0) mantissa = -mantissa;
  }
  const double shown = static_cast<double>(mantissa);
  const char* end = nullptr;
  if constexpr (std::is_same_v<Mantissa, float>) {
    end = write_decimals(parts.number, kNumberSize, shown, 'f', fewest_decimals(shown, true, 'f'));
  } else {
    end = write_fewest_fixed(shown, parts.number);
  }
  parts.number_size = static_cast<std::size_t>(end - parts.number);
  std::memcpy(parts.exponent, " E", 2);
  end = std::to_chars(parts.exponent + 2, parts.exponent + sizeof parts.exponent, exponent).ptr;
  parts.exponent_size = static_cast<std::size_t>(end - parts.exponent);
}

}  // namespace

bool rewrite_engineering(const Specification& spec, const void* value, DisplayParts& parts) {
  const std::string_view trailing = spec.trailing();
  // The trailing text follows the exponent as literal text: a conversion in
  // it (a letter of "eEfFgG" in the words before a '%') has no argument.
  if (!is_literal(trailing)) return false;

  const double number = read_floating(spec.code, value);
  if (!std::isfinite(number)) return true;  // "inf" and "nan" keep their text

  if (spec.code == kFloat) {
    rewrite<float>(number, parts);
  } else {
    rewrite<double>(number, parts);
  }
  parts.before = {};
  parts.after = trailing;
  return true;
}

}  // namespace valueio::detail
