// What a machinist asks of a measured bore beyond its two angles: the taper
// per foot, the nearest standard tapers, the diameter at the reference
// plane and how far the reading can be trusted.
#ifndef TAPER_REPORT_HPP
#define TAPER_REPORT_HPP

#include "taper/measurement.hpp"
#include "taper/standard_tapers.hpp"

namespace taper {

inline constexpr int kNearestCount = 3;

struct NearStandard {
  const StandardTaper* standard;
  double included_angle;             // degrees
  double per_foot_difference;        // reading minus standard
  double included_angle_difference;  // degrees, reading minus standard
};

// Figures of taper are magnitudes: a bore that widens going in (the large
// sphere deeper, a negative ratio) is described by the taper it has.
struct Report {
  bool widens;             // the large sphere lies deeper
  double per_unit;         // taper on diameter, 2 tan(half angle)
  double per_foot;         // 12 times that: inches per foot for inch inputs
  double one_in;           // x of 1:x; infinite for a parallel bore
  int degrees;             // the included angle in degrees,
  int minutes;             //   minutes
  double seconds;          //   and seconds, to a tenth
  double face_diameter;    // the bore's diameter at depth 0, from the small sphere
  double check_diameter;   // the same from the large sphere
  NearStandard nearest[kNearestCount];  // by taper per foot, nearest first
  double depth_seconds;     // half-angle change, in seconds of arc, for 0.0001 in one depth
  double diameter_seconds;  // and in one sphere diameter
  const char* failure;      // why there is no report, or nullptr
};

// The error, in the inputs' unit, for which the sensitivities are given.
inline constexpr double kReadingError = 0.0001;

// Describes a measurement with a finite result. A ratio of magnitude 1 or
// more fits no cone and is a failure here.
Report describe(const SphereReadings& readings, const Measurement& m);

}  // namespace taper

#endif  // TAPER_REPORT_HPP
