#include "report/figures/identification.hpp"

#include <cmath>

#include "report/figures/appraisal.hpp"

namespace taper {

namespace {

// The size that fits a bore of this angle whose diameter at depth 0 is
// `diameter` in `unit`, or nullptr.
const StandardTaper* fitting_size(double included_angle, double diameter, const Unit& unit) {
  const StandardTaper* best = nullptr;
  double best_gap = 0, best_angle = 0;
  for (const StandardTaper& s : standard_tapers()) {
    if (s.gauge_diameter <= 0) continue;
    const double angle = std::fabs(included_angle_of(s) - included_angle);
    if (!(angle <= kNearDegrees)) continue;
    const double gauge = gauge_diameter(s, unit);
    const double gap = std::fabs(diameter - gauge);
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
  if (report.widens || !(report.per_unit > 0)) return id;
  id.size = fitting_size(report.included_angle, report.face_diameter, unit);
  if (id.size != nullptr) {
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
  if (id.other_unit_size != nullptr) {
    const Unit& other = unit.inch ? kMillimetre : kInch;
    warnings.push_back(std::string("these readings fit ") + id.other_unit_size->name + " if they are in " +
                       unit_words(other) + " (--unit " + other.name + "); read as " + unit_words(unit) +
                       " they fit no standard size");
  }
  if (report.widens) warnings.emplace_back(kWidensWarning);
  return warnings;
}

}  // namespace taper
