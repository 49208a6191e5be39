// The ways of measuring that taper-report knows, and the figuring of a row
// by the way its readings are.
#ifndef REPORT_METHODS_METHODS_HPP
#define REPORT_METHODS_METHODS_HPP

#include "report/figures/bore.hpp"
#include "report/figures/method.hpp"

namespace taper {

// Each way, in a file of its own.
extern const Method kTwoSpheres;  // two spheres, a small and a large
extern const Method kFittedCone;  // three spheres or more, and the cone fitted through them

// The way a row's readings are measured by.
const Method& method_for(const Row& row);

// Measures, describes and appraises a row by its way of measuring, and
// identifies the size it is; report.failure says why a bore has no figures.
Bore figure(const Row& row, const Context& context);

}  // namespace taper

#endif  // REPORT_METHODS_METHODS_HPP
