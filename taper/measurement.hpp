// The taper of a conical bore from two spheres seated in it.
#ifndef TAPER_MEASUREMENT_HPP
#define TAPER_MEASUREMENT_HPP

namespace taper {

// The four readings, in one length unit: each depth runs from a common
// reference into the bore, to the top of its sphere.
struct SphereReadings {
  double small_diameter;
  double small_depth;
  double large_diameter;
  double large_depth;
};

struct Measurement {
  double centre_distance;  // L: positive when the small sphere's centre lies deeper
  double ratio;            // s: the sine of the half angle, never clamped
  double half_angle;       // degrees
  double included_ratio;   // 2 s
  double included_angle;   // degrees
  const char* failure;     // why there is no finite result, or nullptr
};

// Turns the readings into the half and included angles and their ratios.
Measurement measure(const SphereReadings& in);

}  // namespace taper

#endif  // TAPER_MEASUREMENT_HPP
