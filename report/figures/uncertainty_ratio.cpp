#include "report/figures/uncertainty_ratio.hpp"

#include <cmath>

#include "report/figures/appraisal.hpp"
#include "report/figures/units.hpp"

namespace taper {

namespace {

// The u of one reading that makes its pair's part of u^2 `part`, or none
// where the pair takes no part (it cancels).
double u_for(double part, double per_u2) { return per_u2 > 0 ? std::sqrt(part / per_u2) : DecisionRatio::kNone; }

}  // namespace

double test_uncertainty_ratio(double low, double high, double U) {
  return U > 0 ? (high - low) / (2 * U) : DecisionRatio::kNone;
}

DecisionRatio decision_ratio(double low, double high, double U, const Propagation& p) {
  DecisionRatio d;
  d.judged = true;
  d.tur = test_uncertainty_ratio(low, high, U);
  if (!(d.tur < kWantedRatio)) return d;
  // 4:1 is U <= (high - low) / 8: on the half angle u <= that / (2 k), in radians.
  d.U_wanted = (high - low) / (2 * kWantedRatio);
  const double u_wanted = d.U_wanted / (2 * p.coverage) / kArcSecondsPerRadian;
  const double depths = p.depths_per_u2 * p.u_depth * p.u_depth;
  d.U_depths = 2 * p.coverage * std::sqrt(depths) * kArcSecondsPerRadian;
  d.depths_too_large = depths >= u_wanted * u_wanted;
  if (d.depths_too_large) {
    d.u_depth = u_for(u_wanted * u_wanted, p.depths_per_u2);
  } else {
    d.u_diameter = u_for(u_wanted * u_wanted - depths, p.diameters_per_u2);
  }
  return d;
}

}  // namespace taper
