// What a machinist asks of a measured bore beyond its two angles: the taper
// per foot, the nearest standard tapers, the diameter at the reference
// plane, where each sphere touches the wall and how far the reading can be
// trusted.
#ifndef REPORT_FIGURES_GEOMETRY_HPP
#define REPORT_FIGURES_GEOMETRY_HPP

#include "report/figures/standard_tapers.hpp"
#include "taper/measurement.hpp"

namespace taper {

// The unit of the four readings, and of every length in the report.
struct Unit {
  const char* name;         // "in" or "mm"
  double step;              // the resolution step for which the sensitivities are given
  bool inch;                // a taper per foot exists only for inch readings
  SphereReadings defaults;  // one bore, in this unit
  const char* ratio_unit;   // of the ratios in taper's result lines
};
inline constexpr Unit kInch{"in", 0.0001, true, {0.5, 2.0, 0.75, 1.0}, "in/in"};
inline constexpr Unit kMillimetre{"mm", 0.001, false, {12.7, 50.8, 19.05, 25.4}, "mm/mm"};

inline constexpr int kNearestCount = 3;

// A standard nearer than this, in included angle, is a match; a report
// whose nearest standard is farther says that none is near.
inline constexpr double kNearDegrees = 0.5;

struct NearStandard {
  const StandardTaper* standard;
  double included_angle;             // degrees
  double per_foot_difference;        // reading minus standard
  double included_angle_difference;  // degrees, reading minus standard
};

// What a bore that widens going in is warned with: a sphere cannot sit
// deeper in a socket than a smaller one.
inline constexpr char kWidensWarning[] =
    "the large sphere lies deeper than the small one: a bore that widens going in; were the depths swapped?";

// Figures of taper are magnitudes: a bore that widens going in (the large
// sphere deeper, a negative ratio) is described by the taper it has.
struct Report {
  bool widens;                          // the large sphere lies deeper
  double per_unit;                      // taper on diameter, 2 tan(half angle)
  double per_foot;                      // 12 times that: inches per foot for inch inputs
  double one_in;                        // x of 1:x; infinite for a parallel bore
  double included_angle;                // degrees, a magnitude
  int degrees;                          // the included angle in degrees,
  int minutes;                          //   minutes
  double seconds;                       //   and seconds, to a tenth
  double face_diameter;                 // the bore's diameter at depth 0
  double contact_depth_small;           // the depth of the circle along which each
  double contact_depth_large;           //   sphere touches the wall
  NearStandard nearest[kNearestCount];  // by taper per foot, nearest first
  bool near_match;                      // the nearest lies within kNearDegrees
  double depth_seconds;                 // half-angle change, in seconds of arc, for one step in one depth
  double diameter_seconds;              // and in one sphere diameter
  const char* failure;                  // why there is no report, or nullptr
};

// Two spheres' readings with the smaller sphere first, whichever was typed
// first: "small" and "large" name spheres by their diameters.
inline SphereReadings by_size(const SphereReadings& typed) {
  if (!(typed.large_diameter < typed.small_diameter)) return typed;
  return {typed.large_diameter, typed.large_depth, typed.small_diameter, typed.small_depth};
}

// Describes a measurement with a finite result in readings of `unit`, its
// spheres by size whichever order they were typed in. A
// ratio of magnitude 1 or more fits no cone, and a sphere that touches the
// cone above the face rests on the mouth's edge: both are failures here.
Report describe(const SphereReadings& typed, const Measurement& m, const Unit& unit);

}  // namespace taper

#endif  // REPORT_FIGURES_GEOMETRY_HPP
