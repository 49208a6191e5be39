// taper-report's drawings as plain SVG 1.1: a bore's axial section to
// scale, and a batch's run chart against its tolerance. Pure: each returns
// the document's text, the same bytes for the same bores.
#ifndef REPORT_WRITERS_DRAWINGS_HPP
#define REPORT_WRITERS_DRAWINGS_HPP

#include <cstddef>
#include <string>
#include <vector>

#include "report/figures/bore.hpp"

namespace taper {

// SVG user units per unit of the readings: 200 to the inch, 8 to the
// millimetre (203.2 to the inch), so both units draw a bore at about one
// size.
double drawing_scale(const Unit& unit);

// The axial section of one bore: the face, the walls, both spheres on the
// axis touching the walls, the depths, the face diameter and the included
// angle dimensioned; with a standard, its cone through the same face
// diameter, its gauge line and an inset that exaggerates the deviation.
std::string section_svg(const Bore& bore, const Context& context);

// One point per bore in file order: the included angle's deviation from the
// standard (or, without one, the included angle), its expanded uncertainty
// as an error bar, marked by verdict, titled with its id; groups of repeated
// readings as their mean, which alone has the verdict. With a standard, the individuals chart over one
// value per bore (a group's mean, not its rows): its centre line, its
// control limits mean +- 3 MR/d2, and a ring round each bore beyond them.
class RunChart {
 public:
  void add(const Bore& bore, const Context& context);
  void add(const Group& group, const Context& context);
  bool empty() const { return points_.empty(); }
  std::string svg(const Context& context) const;

  struct Point {
    double x;       // the row's place in the file, 1 on; a group's just after its rows
    double value;   // seconds of arc from the standard, or degrees without one
    double U;       // in the value's unit
    Verdict verdict;
    bool group;
    std::size_t label, label_size;  // the title's text in labels_
    bool individual;                // one value per bore: a group's mean, or a row of no group
  };

 private:
  std::vector<Point> points_;
  std::string labels_;
  std::size_t bores_ = 0;
};

}  // namespace taper

#endif  // REPORT_WRITERS_DRAWINGS_HPP
