// Standard tapers as machining references publish them.
#ifndef REPORT_FIGURES_STANDARD_TAPERS_HPP
#define REPORT_FIGURES_STANDARD_TAPERS_HPP

#include <span>
#include <string_view>

namespace taper {

struct StandardTaper {
  const char* name;
  double per_foot;        // change of diameter per foot of length, in inches
  double gauge_diameter;  // inches, the diameter at the gauge line; 0 where none is published
  bool size_only;         // a size of a standard listed already: the same taper, so never "nearest"
};

// Every standard taper that the report compares a reading with.
std::span<const StandardTaper> standard_tapers();

// The standard of that name, whatever its letters' case, or nullptr.
const StandardTaper* find_standard(std::string_view name);

// The included angle of a taper per foot on diameter, in degrees.
double included_angle_of(double per_foot);

}  // namespace taper

#endif  // REPORT_FIGURES_STANDARD_TAPERS_HPP
