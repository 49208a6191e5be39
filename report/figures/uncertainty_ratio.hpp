// Can the set-up decide the tolerance? The ratio of the tolerance's
// half-width to the expanded uncertainty, and, below 4:1, what would
// reach it.
#ifndef REPORT_FIGURES_UNCERTAINTY_RATIO_HPP
#define REPORT_FIGURES_UNCERTAINTY_RATIO_HPP

#include <limits>

namespace taper {

// The ratio a measurement should reach to decide a tolerance.
inline constexpr double kWantedRatio = 4;

// The test uncertainty ratio (high - low) / (2 U), seconds of arc; NaN
// when U is 0.
double test_uncertainty_ratio(double low, double high, double U);

struct DecisionRatio {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  bool judged = false;  // there was a tolerance to decide with U
  double tur = kNone;   // NaN unless judged, or with U = 0
  // Below 4:1:
  double U_wanted = kNone;        // (high - low) / 8, seconds of arc on the included angle
  bool depths_too_large = false;  // the depths' part of u^2 alone is beyond what 4:1 allows
  double U_depths = kNone;        // the U the depths alone give, seconds of arc
  double u_diameter = kNone;      // the sphere diameters' u that reaches 4:1 with today's depths
  double u_depth = kNone;         // when the depths are too large: their u that reaches it with perfect spheres
};

// The ratio and what would reach 4:1, where u^2 of the half angle (radians)
// is depths_per_u2 u_depth^2 + diameters_per_u2 u_diameter^2 and U on the
// included angle is 2 k u.
struct Propagation {
  double u_depth, u_diameter;  // today's, in the readings' unit
  double depths_per_u2, diameters_per_u2;
  double coverage;
};
DecisionRatio decision_ratio(double low, double high, double U, const Propagation& propagation);

}  // namespace taper

#endif  // REPORT_FIGURES_UNCERTAINTY_RATIO_HPP
