/*
 * Matches a bore to a standard size by angle first, then by diameter at depth 0, and turns the
 * result into warnings and a verdict. A Report goes through identify, whose Identification the
 * other two functions read, so it must be filled first and with the same unit. When no size fits,
 * the same figures are tried in the other unit, which separates a mistaken unit from a bore that
 * is really off size.
 */
#include "report/figures/identification.hpp"

#include <cmath>
#include <cstdio>

namespace taper {

namespace {

// The size that fits a bore of this angle whose diameter at depth 0 is
// `diameter` in `unit`, or nullptr.
const StandardTaper* fitting_size(double included_angle, double diameter, const Unit& unit) {
  const StandardTaper* best = nullptr;
  double best_gap = 0, best_angle = 0;
  for (const StandardTaper& s : standard_tapers()) {
    // A gauge diameter of 0 marks a taper family or plain cone, which has no size to compare.
    if (s.gauge_diameter <= 0) continue;
    const double angle = std::fabs(included_angle_of(s) - included_angle);
    // Written as a negated test so that a NaN angle is rejected too.
    if (!(angle <= kNearDegrees)) continue;
    const double gauge = gauge_diameter(s, unit);
    const double gap = std::fabs(diameter - gauge);
    // Morse 2, with a gauge of 0.700 in, accepts diameters from about 0.630 to 0.770 in.
    if (!(gap <= kGaugeShare * gauge)) continue;
    if (best == nullptr || gap < best_gap || (gap == best_gap && angle < best_angle)) {
      best = &s;
      best_gap = gap;
      best_angle = angle;
    }
  }
  return best;
}

const char* unit_words(const Unit& unit) { return unit.inch ? "inches" : "millimetres"; }

}  // namespace

Identification identify(const Report& report, const Unit& unit) {
  Identification id;
  // A parallel bore has a taper of 0, so leaving here also keeps the division below from dividing
  // by zero.
  if (report.widens || !(report.per_unit > 0)) return id;
  id.size = fitting_size(report.included_angle, report.face_diameter, unit);
  if (id.size != nullptr) {
    // For Morse 2, a face diameter of 0.720 in lies 0.020 over the gauge; at 0.04995 per inch the
    // gauge line is about 0.40 in deep.
    id.gauge_diameter = gauge_diameter(*id.size, unit);
    // The diameter falls by the taper on diameter per unit of depth.
    id.gauge_line_depth = (report.face_diameter - id.gauge_diameter) / report.per_unit;
    return id;
  }
  // The angle does not depend on the unit; the diameter's number, read in
  // the other unit, is another diameter.
  const Unit& other = unit.inch ? kMillimetre : kInch;
  id.other_unit_size = fitting_size(report.included_angle, report.face_diameter, other);
  return id;
}

std::vector<std::string> warnings_of(const Report& report, const Identification& id, const Unit& unit) {
  std::vector<std::string> warnings;
  const Unit& other = unit.inch ? kMillimetre : kInch;
  if (id.other_unit_size != nullptr && id.other_unit_depths) {
    warnings.push_back(std::string("these depths fit ") + id.other_unit_size->name + " if they are in " +
                       unit_words(other) + " and the diameters of --spheres in " + unit_words(unit) + "; read as " +
                       unit_words(unit) + " they fit no standard size");
  } else if (id.other_unit_size != nullptr) {
    warnings.push_back(std::string("these readings fit ") + id.other_unit_size->name + " if they are in " +
                       unit_words(other) + " (--unit " + other.name + "); read as " + unit_words(unit) +
                       " they fit no standard size");
  }
  if (report.widens) warnings.emplace_back(kWidensWarning);
  return warnings;
}

Judgement readings_judgement(const Report& report, const Identification& id, const Unit& unit,
                             const Criteria& criteria) {
  const StandardTaper* standard = criteria.standard;
  if (standard == nullptr || report.widens) return {};
  // Must come before the size checks: here id.size is null, and the last return would reject the
  // bore for what may be a wrong unit.
  if (id.other_unit_size != nullptr) {
    const Unit& other = unit.inch ? kMillimetre : kInch;
    const std::string fit = std::string(id.other_unit_size->name) + " only in " + unit_words(other);
    return {Verdict::in_doubt, false, 0, 0,
            id.other_unit_depths ? "the depths fit " + fit + ": their uncertainties were taken in " + unit_words(unit) +
                                       "; give --unit, and --spheres in that unit"
                                 : "the readings fit " + fit + ": their uncertainties were taken in " +
                                       unit_words(unit) + "; give --unit"};
  }
  // Compares addresses, so criteria.standard must point into the standard table itself; a copy of
  // the row would count as another size.
  if (!(standard->gauge_diameter > 0) || id.size == standard) return {};
  if (id.size != nullptr) {
    return {Verdict::does_not_conform, false, 0, 0,
            std::string("it is identified as ") + id.size->name + ", not " + standard->name};
  }
  // snprintf cuts a longer text at 199 characters.
  char text[200];
  std::snprintf(text, sizeof text,
                "no size fits: the bore's diameter at depth 0 is %.4f %s, %s's gauge diameter %.4f %s",
                report.face_diameter, unit.name, standard->name, gauge_diameter(*standard, unit), unit.name);
  return {Verdict::does_not_conform, false, 0, 0, text};
}

}  // namespace taper
