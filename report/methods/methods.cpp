#include "report/methods/methods.hpp"

#include <cmath>
#include <vector>

#include "report/figures/units.hpp"

namespace taper {

namespace {

// Every way of measuring, the first that takes a row being its way.
const Method* const kMethods[] = {&kTwoSpheres, &kFittedCone};

// With the diameters given once by --spheres, depths typed in the other
// unit make another angle, not only another size: the size the bore would
// be were its depths in the other unit, when it is none as it stands.
void identify_depths_in_other_unit(const Row& row, const Bore& bore, const Context& context, Identification& id) {
  if (id.size != nullptr || id.other_unit_size != nullptr || bore.report.widens) return;
  const double to_unit = context.unit.inch ? 1 / kMillimetresPerInch : kMillimetresPerInch;
  Row converted = row;
  converted.readings.small_depth *= to_unit;
  converted.readings.large_depth *= to_unit;
  std::vector<Sphere> spheres(row.spheres.begin(), row.spheres.end());
  for (Sphere& s : spheres) s.h *= to_unit;
  converted.spheres = spheres;
  Bore other{};
  other.row = converted;
  bore.method->figure(other, context);
  if (other.report.failure != nullptr) return;
  id.other_unit_size = identify(other.report, context.unit).size;
  id.other_unit_depths = id.other_unit_size != nullptr;
}

}  // namespace

const Method& method_for(const Row& row) {
  for (const Method* method : kMethods) {
    if (method->takes(row)) return *method;
  }
  return kTwoSpheres;  // never: every row has two spheres, or more
}

Bore figure(const Row& row, const Context& context) {
  Bore bore{};
  bore.row = row;
  bore.method = &method_for(row);
  bore.method->figure(bore, context);
  // An uncertainty beyond the range of numbers would be reported as no
  // figure at all (inf, nan): no bore without one.
  if (bore.report.failure == nullptr && !std::isfinite(bore.appraisal.U_included_angle)) {
    bore.report.failure = "the uncertainty of the angle is beyond the range of numbers";
  }
  if (bore.report.failure == nullptr) {
    bore.identification = identify(bore.report, context.unit);
    if (context.spheres_given) identify_depths_in_other_unit(row, bore, context, bore.identification);
    bore.warnings = warnings_of(bore.report, bore.identification, context.unit);
    bore.method->warn(bore, context);
    Judgement readings = readings_judgement(bore.report, bore.identification, context.unit, context.criteria);
    if (readings.verdict != Verdict::none) bore.appraisal.judgement = std::move(readings);
  }
  return bore;
}

}  // namespace taper
