#include "report/methods/methods.hpp"

namespace taper {

namespace {

// Every way of measuring, the first that takes a row being its way.
const Method* const kMethods[] = {&kTwoSpheres, &kFittedCone};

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
  if (bore.report.failure == nullptr) {
    bore.identification = identify(bore.report, context.unit);
    bore.warnings = warnings_of(bore.report, bore.identification, context.unit);
    bore.method->warn(bore, context);
  }
  return bore;
}

}  // namespace taper
