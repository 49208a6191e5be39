// How far a measured bore can be trusted, and how it stands against a
// standard and its tolerance: the uncertainty of the angle by first-order
// propagation, the deviation from the standard and the verdict.
#ifndef REPORT_FIGURES_APPRAISAL_HPP
#define REPORT_FIGURES_APPRAISAL_HPP

#include <string>

#include "report/figures/geometry.hpp"
#include "report/figures/tolerance_grades.hpp"
#include "report/figures/uncertainty_ratio.hpp"
#include "report/figures/units.hpp"

namespace taper {

// What the bore is held to.
struct Criteria {
  double u_depth;     // standard uncertainty of one depth reading, in the readings' unit
  double u_diameter;  // and of one sphere diameter
  bool u_depth_default = true;
  bool u_diameter_default = true;
  double r_depth = 0;     // correlation between the two depths, -1 to 1
  double r_diameter = 0;  // and between the two diameters
  double coverage = 2;    // k of the expanded uncertainty
  const StandardTaper* standard = nullptr;
  bool has_tolerance = false;
  double low = 0, high = 0;  // the deviation allowed, seconds of arc on the included angle
  GradedTolerance grade;     // where the tolerance was given as an AT grade
};

// The instruments' defaults for readings in `unit`.
Criteria default_criteria(const Unit& unit);

enum class Verdict { none, conforms, does_not_conform, in_doubt };

// The verdict's text: "conforms", "does not conform", "in doubt"; nullptr
// for none.
const char* verdict_name(Verdict verdict);

struct Judgement {
  Verdict verdict = Verdict::none;
  bool upper = false;  // in doubt: the limit that the uncertainty straddles is the upper one
  double limit = 0;    // in doubt: that limit, seconds of arc
  double shrink = 0;   // in doubt: how far U would have to shrink to decide, seconds of arc
  // A verdict that the readings decide whatever the deviation (they cannot
  // be what was meant): why; empty for a verdict by the deviation and U.
  std::string reason;
};

// The judgement on a bore that widens going in: it does not conform, for a
// socket narrows going in.
inline const Judgement kWidensJudgement{Verdict::does_not_conform, false, 0, 0, kWidensWarning};

// The rule of conformity with a stated uncertainty: a deviation `deviation`
// with expanded uncertainty `U` conforms when low <= deviation - U and
// deviation + U <= high, does not conform when deviation + U < low or
// deviation - U > high, and is in doubt otherwise.
Judgement judge(double deviation, double U, double low, double high);

struct Appraisal {
  double u_half_angle;      // seconds of arc
  double U_included_angle;  // seconds of arc, k times 2 u
  double U_per_unit;        // of the taper on diameter, k times 2 u / cos^2
  double budget_depths;     // the depths' share of u^2, NaN when u is 0
  double budget_diameters;  // and the sphere diameters'
  // u of the half angle in two parts whose squares add to u^2, seconds of
  // arc: the sphere diameters', the same offset for every bore measured
  // with the pair, which measuring more bores does not shrink; and the
  // depths', which changes from bore to bore.
  double u_fixed;
  double u_varying;
  // u could not be worked out in doubles: its squares overflowed, or fell
  // to 0 though neither pair's u or correlation cancels it (huge depths).
  bool u_beyond_range;
  bool within_uncertainty[kNearestCount];  // each nearest standard lies within U of the bore
  // With a standard:
  double standard_included_angle;  // degrees
  double deviation;                // seconds of arc on the included angle, bore minus standard; NaN where it widens
  double per_unit_deviation;       // taper on diameter, bore minus standard; NaN where it widens
  double gauge_line_depth;         // where the bore's diameter is the gauge diameter; NaN where unknown
  Judgement judgement;             // with a tolerance, or a bore that widens
  DecisionRatio decision;          // with a tolerance: can the set-up decide it
};

// The half angle's magnitude, radians, and its variance, radians squared,
// in its two parts: the depths' and the sphere diameters'; and how that
// follows from the instruments' u, for what would reach 4:1.
struct HalfAngleVariance {
  double half;
  double depths, diameters;
  Propagation propagation;
};

// Appraises a bore that has a report (no failure), measured with two
// spheres.
Appraisal appraise(const Measurement& m, const Report& report, const Unit& unit, const Criteria& criteria);
// The same with the variance of its half angle given, as a fitted cone's.
Appraisal appraise(const Report& report, const Unit& unit, const Criteria& criteria, const HalfAngleVariance& v);

// The standard's gauge diameter in `unit`.
double gauge_diameter(const StandardTaper& standard, const Unit& unit);

}  // namespace taper

#endif  // REPORT_FIGURES_APPRAISAL_HPP
