#include "report/figures/geometry.hpp"

#include <cmath>

#include "report/figures/units.hpp"

namespace taper {

namespace {

void split_degrees(double degrees, Report& report) {
  const long tenths = std::lround(degrees * 36000);  // rounded once, so 59.96" carries
  report.degrees = static_cast<int>(tenths / 36000);
  report.minutes = static_cast<int>(tenths / 600 % 60);
  report.seconds = static_cast<double>(tenths % 600) / 10;
}

void find_nearest(double magnitude, Report& report) {
  auto distance = [&](const StandardTaper* s) { return std::fabs(s->per_foot - magnitude); };
  const StandardTaper* nearest[kNearestCount] = {};
  for (const StandardTaper& standard : standard_tapers()) {
    if (standard.size_only) continue;
    // Insert into the short list kept in order, nearest first, after every
    // entry as near: the table's order decides among equal tapers.
    int slot = 0;
    while (slot < kNearestCount && nearest[slot] != nullptr && distance(nearest[slot]) <= distance(&standard)) ++slot;
    if (slot == kNearestCount) continue;
    for (int i = kNearestCount - 1; i > slot; --i) nearest[i] = nearest[i - 1];
    nearest[slot] = &standard;
  }
  for (int i = 0; i < kNearestCount; ++i) {
    const StandardTaper* s = nearest[i];  // never null: the table holds more than kNearestCount tapers
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference,clang-analyzer-core.NonNullParamChecker): as above
    const double angle = included_angle_of(*s);
    report.nearest[i] = {s, angle, magnitude - s->per_foot, report.included_angle - angle};
  }
  report.near_match = std::fabs(report.nearest[0].included_angle_difference) <= kNearDegrees;
}

}  // namespace

Report describe(const SphereReadings& typed, const Measurement& m, const Unit& unit) {
  Report report{};
  if (m.failure != nullptr) {
    report.failure = m.failure;
    return report;
  }
  if (!(std::fabs(m.ratio) < 1)) {
    report.failure = "no cone fits the readings (the sine of the half angle is 1 or more)";
    return report;
  }
  // The ratio is the same in either order of the spheres; the rest is
  // figured by size.
  const SphereReadings in = by_size(typed);
  report.widens = m.ratio < 0;
  const double half = std::asin(std::fabs(m.ratio));
  const double tangent = std::tan(half);
  const double r = in.small_diameter / 2, big_r = in.large_diameter / 2;
  // Each sphere touches the wall along a circle r sin deeper than its
  // centre: h + r (1 + s), s the signed ratio. One that touches the cone
  // above the face rests on the mouth's edge instead.
  report.contact_depth_small = in.small_depth + r * (1 + m.ratio);
  report.contact_depth_large = in.large_depth + big_r * (1 + m.ratio);
  if (report.contact_depth_small < 0 || report.contact_depth_large < 0) {
    report.failure = report.contact_depth_large < report.contact_depth_small
                         ? "the large sphere rests on the mouth of the bore, not on its wall"
                         : "the small sphere rests on the mouth of the bore, not on its wall";
    return report;
  }
  report.per_unit = 2 * tangent;
  report.per_foot = 12 * report.per_unit;
  report.one_in = 1 / report.per_unit;
  report.included_angle = 2 * half * kDegreesPerRadian;
  split_degrees(report.included_angle, report);
  // The diameter at depth 0: the small sphere's centre lies r / cos from
  // the wall, at depth (depth + r).
  const double signed_tangent = report.widens ? -tangent : tangent;
  report.face_diameter = 2 * (r / std::cos(half) + (in.small_depth + r) * signed_tangent);
  find_nearest(report.per_foot, report);
  // How the half angle moves with each reading: by tan / L for a depth and
  // by (1 + s) / (2 L cos) for a diameter, s the signed ratio.
  const double distance = std::fabs(m.centre_distance);
  report.depth_seconds = tangent / distance * unit.step * kArcSecondsPerRadian;
  report.diameter_seconds = (1 + m.ratio) / (2 * distance * std::cos(half)) * unit.step * kArcSecondsPerRadian;
  if (!std::isfinite(report.face_diameter) || !std::isfinite(report.contact_depth_small) ||
      !std::isfinite(report.contact_depth_large) || !std::isfinite(report.depth_seconds) ||
      !std::isfinite(report.diameter_seconds)) {
    report.failure = "the report's figures are beyond the range of numbers";
  }
  return report;
}

}  // namespace taper
