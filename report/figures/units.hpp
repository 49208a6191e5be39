// The units that the figures convert between. Angles are kept in degrees
// (the included angle), seconds of arc (deviations, uncertainties,
// tolerances) and radians (inside the formulas); microradians only where a
// tolerance grade is given in them.
#ifndef REPORT_FIGURES_UNITS_HPP
#define REPORT_FIGURES_UNITS_HPP

#include <numbers>

namespace taper {

inline constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
inline constexpr double kArcSecondsPerDegree = 3600;
// 648000 / pi: the same double as 3600 times the rounded degrees per radian.
inline constexpr double kArcSecondsPerRadian = 648000 / std::numbers::pi;
static_assert(kArcSecondsPerRadian == kArcSecondsPerDegree * kDegreesPerRadian);

inline constexpr double kMicroradiansPerRadian = 1e6;
inline constexpr double kRadiansPerMicroradian = 1e-6;

inline constexpr double kMillimetresPerInch = 25.4;

}  // namespace taper

#endif  // REPORT_FIGURES_UNITS_HPP
