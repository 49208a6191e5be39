#include "taper/measurement.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace taper {

namespace {

// The double nearest to 180 / 3.1415926535898, not to 180 / pi: the
// calculator's results depend on its last bits.
constexpr double kDegreesPerRadian = 57.295779513082195;
static_assert(std::bit_cast<std::uint64_t>(kDegreesPerRadian) == 0x404CA5DC1A63C1E6);

long double extended(double x) { return static_cast<long double>(x); }

}  // namespace

Measurement measure(const SphereReadings& in) {
  Measurement m{};
  if (!std::isfinite(in.small_diameter) || !std::isfinite(in.small_depth) || !std::isfinite(in.large_diameter) ||
      !std::isfinite(in.large_depth)) {
    m.failure = "an input is not a finite number";
    return m;
  }
  const double r = in.small_diameter * 0.5;
  const double big_r = in.large_diameter * 0.5;
  // Both centre depths and their difference are formed in extended precision
  // and rounded once, as are the difference of the radii and its quotient:
  // plain doubles change the fourth decimal of some results.
  m.centre_distance =
      static_cast<double>((extended(in.small_depth) + extended(r)) - (extended(in.large_depth) + extended(big_r)));
  if (m.centre_distance == 0) {
    m.failure = "the two sphere centres lie at the same depth";
    return m;
  }
  if (!std::isfinite(m.centre_distance)) {
    m.failure = "the distance between the sphere centres is beyond the range of numbers";
    return m;
  }
  m.ratio = static_cast<double>((extended(big_r) - extended(r)) / extended(m.centre_distance));
  m.included_ratio = 2.0 * m.ratio;
  if (!std::isfinite(m.included_ratio)) {
    m.failure = "the taper ratio is beyond the range of numbers";
    return m;
  }
  // A ratio of magnitude 1 or more fits no cone; the angle clamps to 90
  // degrees, the ratio stays as computed.
  const double clamped = std::fabs(m.ratio) < 1 ? m.ratio : (m.ratio > 0 ? 1.0 : -1.0);
  m.half_angle = std::asin(clamped) * kDegreesPerRadian;
  m.included_angle = 2.0 * m.half_angle;
  return m;
}

}  // namespace taper
