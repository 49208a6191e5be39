#include "report/figures/appraisal.hpp"

#include <cmath>
#include <limits>

namespace taper {

Criteria default_criteria(const Unit& unit) {
  Criteria criteria;
  criteria.u_depth = unit.inch ? 0.0001 : 0.002;
  criteria.u_diameter = unit.inch ? 0.00005 : 0.001;
  return criteria;
}

const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::conforms:
      return "conforms";
    case Verdict::does_not_conform:
      return "does not conform";
    case Verdict::in_doubt:
      return "in doubt";
    case Verdict::none:
      break;
  }
  return nullptr;
}

Judgement judge(double deviation, double U, double low, double high) {
  Judgement j;
  if (low <= deviation - U && deviation + U <= high) {
    j.verdict = Verdict::conforms;
  } else if (deviation + U < low || deviation - U > high) {
    j.verdict = Verdict::does_not_conform;
  } else {
    j.verdict = Verdict::in_doubt;
    // The limit that decides: inside the zone, the nearer one, which U must
    // no longer reach; outside it, the one passed, which U must no longer
    // span back to.
    const bool inside = low <= deviation && deviation <= high;
    j.upper = inside ? high - deviation <= deviation - low : deviation > high;
    j.limit = j.upper ? high : low;
    j.shrink = U - std::fabs(deviation - j.limit);
  }
  return j;
}

double gauge_diameter(const StandardTaper& standard, const Unit& unit) {
  if (standard.metric) return unit.inch ? standard.gauge_diameter / kMillimetresPerInch : standard.gauge_diameter;
  return unit.inch ? standard.gauge_diameter : standard.gauge_diameter * kMillimetresPerInch;
}

Appraisal appraise(const Measurement& m, const Report& report, const Unit& unit, const Criteria& c) {
  // The half angle's sensitivity to each depth is -+ tan / L and to each
  // diameter -+ (1 + s) / (2 L cos): the two readings of a pair pull the
  // angle opposite ways, so what they share (their correlation) cancels.
  const double half = std::asin(std::fabs(m.ratio));
  const double distance = std::fabs(m.centre_distance);
  const double c_depth = std::tan(half) / distance;
  const double c_diameter = (1 + m.ratio) / (2 * distance * std::cos(half));
  const double depths = 2 * c_depth * c_depth * c.u_depth * c.u_depth * (1 - c.r_depth);
  const double diameters = 2 * c_diameter * c_diameter * c.u_diameter * c.u_diameter * (1 - c.r_diameter);
  const Propagation propagation{c.u_depth, c.u_diameter, 2 * c_depth * c_depth * (1 - c.r_depth),
                                2 * c_diameter * c_diameter * (1 - c.r_diameter), c.coverage};
  return appraise(report, unit, c, {half, depths, diameters, propagation});
}

Appraisal appraise(const Report& report, const Unit& unit, const Criteria& c, const HalfAngleVariance& v) {
  Appraisal a{};
  const double half = v.half;
  const double depths = v.depths, diameters = v.diameters;
  const Propagation& propagation = v.propagation;
  const double variance = depths + diameters;
  const double u = std::sqrt(variance);  // radians
  a.u_half_angle = u * kArcSecondsPerRadian;
  a.u_fixed = std::sqrt(diameters) * kArcSecondsPerRadian;
  a.u_varying = std::sqrt(depths) * kArcSecondsPerRadian;
  a.U_included_angle = c.coverage * 2 * a.u_half_angle;
  a.U_per_unit = c.coverage * 2 * u / (std::cos(half) * std::cos(half));
  const bool cancelled = (c.u_depth == 0 || c.r_depth == 1) && (c.u_diameter == 0 || c.r_diameter == 1);
  a.u_beyond_range = !std::isfinite(a.u_half_angle) || (!(variance > 0) && !cancelled);
  const double none = std::numeric_limits<double>::quiet_NaN();
  a.budget_depths = variance > 0 ? depths / variance : none;
  a.budget_diameters = variance > 0 ? diameters / variance : none;
  for (int i = 0; i < kNearestCount; ++i) {
    a.within_uncertainty[i] =
        std::fabs(report.nearest[i].included_angle_difference * kArcSecondsPerDegree) <= a.U_included_angle;
  }
  a.gauge_line_depth = none;
  // A bore that widens is decided without its U.
  if (c.has_tolerance && !report.widens) a.decision = decision_ratio(c.low, c.high, a.U_included_angle, propagation);
  if (c.standard == nullptr) return a;
  a.standard_included_angle = included_angle_of(*c.standard);
  // A bore that widens has no deviation from a socket's taper: its angle's
  // magnitude is no narrowing taper's.
  a.deviation = report.widens ? none : (report.included_angle - a.standard_included_angle) * kArcSecondsPerDegree;
  a.per_unit_deviation = report.widens ? none : report.per_unit - c.standard->per_foot / 12;
  if (c.standard->gauge_diameter > 0 && report.per_unit > 0) {
    // The bore's diameter falls by 2 tan per unit of depth (rises, where it
    // widens): it equals the gauge diameter at this depth.
    const double gauge = gauge_diameter(*c.standard, unit);
    const double slope = report.widens ? -report.per_unit : report.per_unit;
    a.gauge_line_depth = (report.face_diameter - gauge) / slope;
  }
  if (report.widens) {
    a.judgement = kWidensJudgement;
  } else if (c.has_tolerance) {
    a.judgement = judge(a.deviation, a.U_included_angle, c.low, c.high);
  }
  return a;
}

}  // namespace taper
