// A bore's drawing as plain SVG 1.1: its axial section to scale, the same
// bytes for the same bore.
#ifndef REPORT_WRITERS_DRAWINGS_HPP
#define REPORT_WRITERS_DRAWINGS_HPP

#include <string>

#include "report/figures/bore.hpp"

namespace taper {

// SVG user units per unit of the readings: 200 to the inch, 8 to the
// millimetre (203.2 to the inch), so both units draw a bore at about one
// size. The drawing prints smaller or larger, as its size in points says.
double drawing_scale(const Unit& unit);

// The axial section of one bore: the face, the walls, both spheres on the
// axis touching the walls, the depths, the face diameter and the included
// angle dimensioned; with a standard, its cone through the same face
// diameter, its gauge line and an inset that exaggerates the deviation.
// Pure: the document's text.
std::string section_svg(const Bore& bore, const Context& context);

}  // namespace taper

#endif  // REPORT_WRITERS_DRAWINGS_HPP
