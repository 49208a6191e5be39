// The fewest-decimals decision as the library first made it: printf's
// text for each count, read back with strtod. The reference that the faster
// decision must always agree with.
#ifndef VALUEIO_TESTS_REFERENCE_DECIMALS_HPP
#define VALUEIO_TESTS_REFERENCE_DECIMALS_HPP

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "valueio/buffer_sizes.hpp"

namespace valueio::testing {

inline std::int16_t reference_decimals(double value, bool as_float, char letter) {
  for (int count = 0; count <= 9; ++count) {
    char trial[valueio::detail::kNumberSize];
    switch (letter) {
      case 'e':
        std::snprintf(trial, sizeof trial, "%.*e", count, value);
        break;
      case 'E':
        std::snprintf(trial, sizeof trial, "%.*E", count, value);
        break;
      case 'F':
        std::snprintf(trial, sizeof trial, "%.*F", count, value);
        break;
      case 'g':
        std::snprintf(trial, sizeof trial, "%.*g", count, value);
        break;
      case 'G':
        std::snprintf(trial, sizeof trial, "%.*G", count, value);
        break;
      default:
        std::snprintf(trial, sizeof trial, "%.*f", count, value);
        break;
    }
    const double back = std::strtod(trial, nullptr);
    const double difference = as_float ? value - static_cast<double>(static_cast<float>(back)) : value - back;
    if (std::fabs(difference) < 1e-9) return static_cast<std::int16_t>(count);
  }
  return 10;
}

}  // namespace valueio::testing

#endif  // VALUEIO_TESTS_REFERENCE_DECIMALS_HPP
