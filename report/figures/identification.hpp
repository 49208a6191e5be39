// Which standard size a bore is, from its angle and its diameter, and the
// warnings for readings that cannot be what the user meant.
#ifndef REPORT_FIGURES_IDENTIFICATION_HPP
#define REPORT_FIGURES_IDENTIFICATION_HPP

#include <string>
#include <vector>

#include "report/figures/appraisal.hpp"
#include "report/figures/geometry.hpp"

namespace taper {

// A size is a candidate when its included angle lies within kNearDegrees of
// the bore's, and it fits when its gauge diameter lies within this share of
// itself from the bore's diameter at depth 0.
inline constexpr double kGaugeShare = 0.10;

struct Identification {
  const StandardTaper* size = nullptr;  // the size the bore is, or nullptr when none fits
  double gauge_diameter = 0;            // the size's, in the readings' unit
  double gauge_line_depth = 0;          // where the bore is that wide; negative above the face
  // When no size fits: the size that would, were every reading in the
  // other unit, or nullptr; or with other_unit_depths, were the depths
  // alone in the other unit, the diameters (given once by --spheres) in the
  // run's.
  const StandardTaper* other_unit_size = nullptr;
  bool other_unit_depths = false;
};

// Of the candidate sizes, the one whose gauge diameter is nearest to the
// bore's diameter at depth 0 (the nearer angle between two as near), if it
// fits. A bore that widens going in is no socket: no size fits it.
Identification identify(const Report& report, const Unit& unit);

// The warnings for a bore, each a sentence without its "warning: ": readings
// that fit a size only in the other unit, a bore that widens.
std::vector<std::string> warnings_of(const Report& report, const Identification& identification, const Unit& unit);

// The verdict that the readings decide, whatever the deviation, for a bore
// held to a standard; verdict none where they decide none. Readings that
// fit a size only in the other unit are in doubt: their uncertainties were
// taken in the wrong unit, and with depths alone in it the angle too.
// Else, held to a size (a standard with a gauge diameter), a bore
// identified as another size, or as none, does not conform. A bore that
// widens keeps its own judgement.
Judgement readings_judgement(const Report& report, const Identification& identification, const Unit& unit,
                             const Criteria& criteria);

}  // namespace taper

#endif  // REPORT_FIGURES_IDENTIFICATION_HPP
