#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "report/escape.hpp"
#include "report/writers/drawings.hpp"
#include "report/writers/svg.hpp"
#include "report/writers/wording.hpp"

namespace taper {

namespace {

using svg::dimension;
using svg::text;
using svg::text_width;

// The section's printed height at most, in points: with the record's tables
// it leaves one bore on one page. The words alone take about 20 ems of it
// (the heading and the face's dimension above, the angle's below, or the
// inset), 170 points at kSmallestPoints, so the type's size is always found.
constexpr double kSectionPrintHeight = 195;

// What the section writes, measured before it is placed.
struct SectionLabels {
  std::string d[2], h[2];  // the spheres' diameters, left; their depths, right
  std::string about;       // the second line, with no more than 24 bytes of the id: what it must have room for
  std::string face, face_diameter, angle, gauge;
  std::string inset[3];  // the inset's head: the wall, the standard, the magnification
  std::string inset_depth, inset_deviation;
};

// Where a bore's section lies on the page. Lengths are in the readings'
// unit; depth z grows down into the bore; the wall's radius is R0 - z t, t
// the signed tangent of the half angle (negative where the bore widens).
// Every distance that holds text is counted in ems of the drawing's type,
// whose size is chosen so that it prints at kSmallestPoints.
struct SectionGeometry {
  double S;                               // user units per unit of length
  double t, R0;                           // the wall
  double r1, r2;                          // the spheres' radii
  double c1, c2;                          // and their centres' depths
  double z_end;                           // where the walls are drawn to
  double z_top, z_bottom, half_width;     // what the section spans
  double gauge;                           // the gauge line's depth; NaN where there is none
  bool gauge_drawn;                       // it lies within what the section spans
  double name_y[4];                       // the baselines of the names: the face's, D1's, D2's, the gauge line's
  double em;                              // the type's size, user units
  double names;                           // where the names left of the section end
  double left, top, axis, right_of_bore;  // the section, left of its depth dimensions
  double x_dimension[2], x_labels;        // the depth dimensions' lines and their labels
  double inset_x, inset_width, inset_height;
  double width, height;
  double X(double x) const { return axis + x * S; }
  double Y(double z) const { return top + (z - z_top) * S; }
  double wall(double z) const { return R0 - z * t; }
  double stroke(double w) const { return w * em / 13; }  // lines keep their weight beside the type
};

// The depths the section spans, and the wall's slope t.
struct SectionSpan {
  double t;
  double end;          // where the walls are drawn to
  double top, bottom;  // the face or a sphere above it; the walls' end or a sphere below it
};

SectionSpan section_span(const Bore& bore) {
  const Report& r = bore.report;
  const SphereReadings& in = bore.row.readings;
  SectionSpan s{};
  s.t = (r.widens ? -1 : 1) * r.per_unit / 2;
  const double deeper = std::max(r.contact_depth_small, r.contact_depth_large);
  s.end = deeper + 0.25 * std::max(in.small_diameter, in.large_diameter);
  const double R0 = r.face_diameter / 2;
  if (s.t > 0) s.end = std::min(s.end, 0.98 * R0 / s.t);  // the walls stop short of the apex
  s.top = std::min({0.0, in.small_depth, in.large_depth});
  s.bottom = std::max({s.end, in.small_depth + in.small_diameter, in.large_depth + in.large_diameter});
  return s;
}

// Where a gauge line lies against the section: -1 above it, 1 below it, 0
// on it, within a twentieth of its span either way.
int gauge_side(const SectionSpan& span, double depth) {
  const double margin = (span.bottom - span.top) / 20;
  return depth < span.top - margin ? -1 : depth > span.bottom + margin ? 1 : 0;
}

// The numbers of the smallest sphere and the largest among the readings:
// of two spheres 1 and 2, or 2 and 1 where the large one was typed first.
std::pair<std::string, std::string> named_spheres(const Bore& bore) {
  if (bore.spheres.empty()) {
    const SphereReadings& in = bore.row.readings;
    return in.large_diameter < in.small_diameter ? std::pair<std::string, std::string>{"2", "1"}
                                                 : std::pair<std::string, std::string>{"1", "2"};
  }
  const auto [small, large] = smallest_and_largest(bore.spheres);
  return {std::to_string(small + 1), std::to_string(large + 1)};
}

SectionLabels section_labels(const Bore& bore, const Context& context) {
  const Unit& unit = context.unit;
  const SphereReadings in = by_size(bore.row.readings);
  const Report& r = bore.report;
  SectionLabels l;
  l.about = "Bore " + std::string(bore.row.id.substr(0, 24)) + ". Readings in " + unit.name + "; drawn 1 " + unit.name +
            " = " + general(drawing_scale(unit)) + " user units. taper-report " TAPER_VERSION;
  // The smallest sphere and the largest are named by their places among
  // the readings.
  const auto [small, large] = named_spheres(bore);
  l.d[0] = "D" + small + " " + length(in.small_diameter, unit);
  l.d[1] = "D" + large + " " + length(in.large_diameter, unit);
  l.h[0] = "H" + small + " " + length(in.small_depth, unit);
  l.h[1] = "H" + large + " " + length(in.large_depth, unit);
  l.face = "face, depth 0";
  l.face_diameter = "face diameter " + length(r.face_diameter, unit);
  l.angle = "included angle " + fixed(r.included_angle, 4) + " deg" + (r.widens ? ", widening going in" : "");
  const StandardTaper* standard = context.criteria.standard;
  const double gauge = standard != nullptr ? bore.appraisal.gauge_line_depth : std::nan("");
  if (!std::isnan(gauge)) {
    const SectionSpan span = section_span(bore);
    l.gauge = "gauge line at " + length(gauge, unit) +
              (gauge_side(span, gauge) < 0   ? ", above the drawing"
               : gauge_side(span, gauge) > 0 ? ", below the drawing"
                                             : "");
  }
  if (!bore.spheres.empty()) {
    // The inset shows the form instead: the wall at each sphere.
    l.inset[0] = "The wall at each sphere (solid)";
    l.inset[1] = "against the fitted cone (dashed)";
    l.inset[2] = "radial deviation \u00d7 1000000000000";
    l.inset_depth = "depth " + length(0, unit);
    l.inset_deviation = "straightness " + fixed(bore.form.straightness, 7) + " " + unit.name;
    return l;
  }
  if (standard == nullptr) return l;
  l.inset[0] = "The wall (solid)";
  l.inset[1] = "against " + std::string(standard->name) + " (dashed)";
  l.inset[2] = "radial deviation \u00d7 1000000000000";  // the widest magnification
  l.inset_depth = "depth " + length(0, unit);
  l.inset_deviation = std::isnan(bore.appraisal.deviation)
                          ? std::string("no deviation: the bore widens going in")
                          : fixed(bore.appraisal.deviation, 1, true) + "\u2033 on the included angle";
  return l;
}

// The names' baselines: each at the height of what it names and kept a
// line below the one above it; a gauge line off the section named on a
// line of its own under it.
void place_names(SectionGeometry& g) {
  const double em = g.em;
  const double wanted[4] = {g.Y(0), g.Y(g.c1), g.Y(g.c2), g.gauge_drawn ? g.Y(g.gauge) : std::nan("")};
  int order[4] = {0, 1, 2, 3};
  std::stable_sort(order, order + 4, [&](int a, int b) {
    return std::isnan(wanted[b]) ? !std::isnan(wanted[a]) : wanted[a] < wanted[b];
  });
  double y = -1e300;
  for (const int i : order) {
    if (std::isnan(wanted[i])) {
      g.name_y[i] = std::nan("");
      continue;
    }
    y = std::max(wanted[i] + 0.35 * em, y + 1.25 * em);
    g.name_y[i] = y;
  }
  if (!std::isnan(g.gauge) && !g.gauge_drawn) g.name_y[3] = g.Y(g.z_end) + 3.6 * em;
}

// The labels' widths at type of one unit, each measured once: a text's
// width grows with its type.
class Widths {
 public:
  double operator()(const std::string& words) {
    for (const auto& [text, width] : known_) {
      if (text == &words) return width;
    }
    return known_.emplace_back(&words, text_width(words, 1)).second;
  }

 private:
  std::vector<std::pair<const std::string*, double>> known_;
};

// Places the section and its labels for type of size `em`.
void place(SectionGeometry& g, const SectionLabels& l, const std::string& heading, double em, Widths& widths) {
  const auto w = [em, &widths](const std::string& s) { return widths(s) * em; };
  g.em = em;
  // Left: a column of names, the spheres' diameters, the face's and the
  // gauge line's, each at its height.
  const double bore_half = g.half_width * g.S;
  g.names = 0.8 * em + std::max({w(l.d[0]), w(l.d[1]), w(l.face), g.gauge_drawn ? w(l.gauge) : 0.0});
  // Whole user units, so that the section's coordinates round alike.
  g.left = std::ceil(std::max(
      {g.names + 3 * em, 0.8 * em + w(l.face_diameter) / 2 - bore_half, 0.8 * em + w(l.angle) / 2 - bore_half}));
  g.top = std::ceil(7.2 * em);
  g.axis = g.left + bore_half;
  g.right_of_bore = g.axis + bore_half;
  // Right: two depth dimensions, their labels in one column beyond them.
  g.x_dimension[0] = g.right_of_bore + 1.4 * em;
  g.x_dimension[1] = g.right_of_bore + 2.6 * em;
  g.x_labels = g.x_dimension[1] + 0.6 * em;
  double right =
      std::max({g.x_labels + std::max(w(l.h[0]), w(l.h[1])), g.axis + w(l.face_diameter) / 2, g.axis + w(l.angle) / 2});
  g.inset_width = 0;
  g.inset_height = 0;
  if (!l.inset[0].empty()) {
    g.inset_x = right + 1.6 * em;
    g.inset_width = std::max({w(l.inset[0]), w(l.inset[1]), w(l.inset[2]), w(l.inset_deviation),
                              w(l.inset_depth) * 2 + 1.5 * em, 12 * em}) +
                    1.2 * em;
    // As tall as the section where it can be, never less than its words
    // need, so that the type alone never outgrows the printed height.
    g.inset_height = std::max(12 * em, (g.z_bottom - g.z_top) * g.S);
    right = g.inset_x + g.inset_width;
  }
  g.width = std::max({right + 0.8 * em, w(heading) * 1.25 * 1.1 + 1.6 * em, w(l.about) + 1.6 * em,
                      l.gauge.empty() ? 0.0 : w(l.gauge) + 1.6 * em});
  place_names(g);
  double bottom = std::max({g.Y(g.z_bottom), g.Y(g.z_end) + 2.3 * em, g.top + g.inset_height});
  for (const double y : g.name_y) {
    if (!std::isnan(y)) bottom = std::max(bottom, y + 0.3 * em);
  }
  g.height = bottom + 0.9 * em;
}

// The points per user unit at which the placed section prints.
double print_points(const SectionGeometry& g) {
  return std::min(svg::kPrintWidth / g.width, kSectionPrintHeight / g.height);
}

SectionGeometry section_geometry(const Bore& bore, const Context& context, const SectionLabels& labels,
                                 const std::string& heading) {
  const SphereReadings in = by_size(bore.row.readings);
  const SectionSpan span = section_span(bore);
  SectionGeometry g{};
  g.S = drawing_scale(context.unit);
  g.t = span.t;
  g.R0 = bore.report.face_diameter / 2;
  g.r1 = in.small_diameter / 2;
  g.r2 = in.large_diameter / 2;
  g.c1 = in.small_depth + g.r1;
  g.c2 = in.large_depth + g.r2;
  g.z_end = span.end;
  g.z_top = span.top;
  g.z_bottom = span.bottom;
  g.half_width = std::max({g.R0, g.wall(g.z_end), g.r1, g.r2});
  g.gauge = context.criteria.standard != nullptr ? bore.appraisal.gauge_line_depth : std::nan("");
  g.gauge_drawn = !std::isnan(g.gauge) && gauge_side(span, g.gauge) == 0;
  // The type's size: the smallest that prints at kSmallestPoints. Larger
  // type takes more room, so the drawing prints smaller; the printed size of
  // the type still grows with it, and halving finds where it is reached.
  Widths widths;
  double low = 1e-3, high = 1e6;
  for (int i = 0; i < 40; ++i) {
    const double em = std::sqrt(low * high);
    place(g, labels, heading, em, widths);
    (em * print_points(g) < svg::kSmallestPoints ? low : high) = em;
  }
  place(g, labels, heading, high, widths);
  return g;
}

// The face, the axis and the walls.
void draw_walls(std::string& out, const SectionGeometry& g) {
  append_format(out,
                "<line class=\"face\" x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"black\" "
                "stroke-width=\"%.2f\"/>\n",
                g.names + 0.4 * g.em, g.Y(0), g.X(g.R0) + 3 * g.em, g.Y(0), g.stroke(2));
  append_format(out,
                "<line class=\"axis\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#555\" "
                "stroke-width=\"%.2f\" stroke-dasharray=\"%.1f %.1f %.1f %.1f\"/>\n",
                g.axis, g.Y(g.z_top) - 1.5 * g.em, g.axis, g.Y(g.z_bottom) + 1.5 * g.em, g.stroke(0.8), g.stroke(14),
                g.stroke(4), g.stroke(3), g.stroke(4));
  for (const double side : {-1.0, 1.0}) {
    append_format(out,
                  "<line class=\"wall\" x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"black\" "
                  "stroke-width=\"%.2f\"/>\n",
                  g.X(side * g.wall(0)), g.Y(0), g.X(side * g.wall(g.z_end)), g.Y(g.z_end), g.stroke(2));
  }
}

struct SectionSphere {
  const char* name;
  double radius, centre, contact, depth;
};

// Each sphere centred on the axis, touching the walls along its contact
// circle.
void draw_spheres(std::string& out, const SectionGeometry& g, std::span<const SectionSphere> spheres) {
  for (const SectionSphere& s : spheres) {
    append_format(out,
                  "<circle class=\"sphere\" id=\"sphere-%s\" cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\" fill=\"#dfe7f2\" "
                  "fill-opacity=\"0.7\" stroke=\"#1f4e9c\" stroke-width=\"%.2f\"/>\n",
                  s.name, g.axis, g.Y(s.centre), s.radius * g.S, g.stroke(1.5));
    append_format(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"#1f4e9c\"/>\n", g.axis, g.Y(s.centre),
                  g.stroke(1.8));
    for (const double side : {-1.0, 1.0}) {
      append_format(out, "<circle class=\"contact\" cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"#c62828\"/>\n",
                    g.X(side * g.wall(s.contact)), g.Y(s.contact), g.stroke(2.5));
    }
  }
}

// Of three spheres or more, those between the smallest and the largest,
// each at its own centre and contact circle on the fitted cone.
void draw_other_spheres(std::string& out, const SectionGeometry& g, const Bore& bore) {
  if (bore.spheres.empty()) return;
  const auto [small, large] = smallest_and_largest(bore.spheres);
  for (std::size_t k = 0; k < bore.spheres.size(); ++k) {
    if (k == small || k == large) continue;  // drawn and named already
    const Sphere& sphere = bore.spheres[k];
    const std::string name = std::to_string(k + 1);
    const SectionSphere s[1] = {
        {name.c_str(), sphere.d / 2, sphere.h + sphere.d / 2, bore.sphere_forms[k].contact_depth, sphere.h}};
    draw_spheres(out, g, s);
  }
}

// The names left of the section at their places; a sphere's joined to it
// by a leader.
void draw_names(std::string& out, const SectionGeometry& g, const SectionSphere (&spheres)[2], const SectionLabels& l) {
  const std::string* words[4] = {&l.face, &l.d[0], &l.d[1], &l.gauge};
  const char* const fills[4] = {" text-anchor=\"end\" fill=\"black\"", " text-anchor=\"end\" fill=\"#1f4e9c\"",
                                " text-anchor=\"end\" fill=\"#1f4e9c\"", " text-anchor=\"end\" fill=\"#6a1b9a\""};
  for (int i = 0; i < 4; ++i) {
    if (std::isnan(g.name_y[i])) continue;
    if (i == 3 && !g.gauge_drawn) {
      text(out, 0.8 * g.em, g.name_y[i], *words[i], " fill=\"#6a1b9a\"");
      continue;
    }
    text(out, g.names, g.name_y[i], *words[i], fills[i]);
    if (i == 1 || i == 2) {
      const SectionSphere& s = spheres[i - 1];
      append_format(out,
                    "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#1f4e9c\" "
                    "stroke-width=\"%.2f\" stroke-dasharray=\"%.1f %.1f\"/>\n",
                    g.names + 0.3 * g.em, g.name_y[i] - 0.35 * g.em, g.axis - s.radius * g.S, g.Y(s.centre),
                    g.stroke(0.6), g.stroke(2), g.stroke(2));
    }
  }
}

// Each depth from the face to its sphere's top, the deeper one nearer the
// bore, their labels in one column, kept a line apart.
void draw_depths(std::string& out, const SectionGeometry& g, const SectionSphere (&spheres)[2],
                 const SectionLabels& l) {
  const int deeper = spheres[1].depth > spheres[0].depth ? 1 : 0;
  double label_y[2];
  for (int i = 0; i < 2; ++i) {
    const SectionSphere& s = spheres[i];
    const double x = g.x_dimension[i == deeper ? 0 : 1];
    append_format(out,
                  "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#888\" stroke-width=\"%.2f\"/>\n",
                  g.axis, g.Y(s.depth), x + 0.4 * g.em, g.Y(s.depth), g.stroke(0.5));
    if (s.depth != 0) dimension(out, x, g.Y(0), x, g.Y(s.depth), g.stroke(0.8));
    label_y[i] = (g.Y(0) + g.Y(s.depth)) / 2 + 0.35 * g.em;
  }
  const int upper = label_y[0] <= label_y[1] ? 0 : 1;
  label_y[1 - upper] = std::max(label_y[1 - upper], label_y[upper] + 1.3 * g.em);
  for (int i = 0; i < 2; ++i) text(out, g.x_labels, label_y[i], l.h[i]);
}

// The face diameter above the face, the included angle across the walls'
// ends.
void draw_dimensions(std::string& out, const SectionGeometry& g, const SectionLabels& l) {
  const double y_face_dimension = g.Y(g.z_top) - 2.3 * g.em;
  for (const double side : {-1.0, 1.0}) {
    append_format(out,
                  "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#888\" stroke-width=\"%.2f\"/>\n",
                  g.X(side * g.R0), g.Y(0), g.X(side * g.R0), y_face_dimension - 0.4 * g.em, g.stroke(0.5));
  }
  dimension(out, g.X(-g.R0), y_face_dimension, g.X(g.R0), y_face_dimension, g.stroke(0.8));
  text(out, g.axis, y_face_dimension - 0.6 * g.em, l.face_diameter, " text-anchor=\"middle\"");
  const double wall_length = g.t != 0 ? (g.R0 / g.t - g.z_end) * std::sqrt(1 + g.t * g.t) : 0;  // from the apex
  if (g.t > 0 && wall_length * g.S < 100000) {
    append_format(out,
                  "<path class=\"angle\" d=\"M%.2f,%.2f A%.2f,%.2f 0 0,0 %.2f,%.2f\" fill=\"none\" stroke=\"black\" "
                  "stroke-width=\"%.2f\" marker-start=\"url(#arrow-start)\" marker-end=\"url(#arrow-end)\"/>\n",
                  g.X(-g.wall(g.z_end)), g.Y(g.z_end), wall_length * g.S, wall_length * g.S, g.X(g.wall(g.z_end)),
                  g.Y(g.z_end), g.stroke(0.8));
  } else {
    dimension(out, g.X(-g.wall(g.z_end)), g.Y(g.z_end) + 0.5 * g.em, g.X(g.wall(g.z_end)), g.Y(g.z_end) + 0.5 * g.em,
              g.stroke(0.8));
  }
  text(out, g.axis, g.Y(g.z_end) + 2.3 * g.em, l.angle, " text-anchor=\"middle\"");
}

// The standard's cone through the same face diameter and its gauge line.
void draw_standard(std::string& out, const SectionGeometry& g, const Bore& bore, const Context& context) {
  const double ts = (bore.report.widens ? -1 : 1) * context.criteria.standard->per_foot / 24;
  for (const double side : {-1.0, 1.0}) {
    append_format(out,
                  "<line class=\"standard\" x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"#6a1b9a\" "
                  "stroke-width=\"%.2f\" stroke-dasharray=\"%.1f %.1f\"/>\n",
                  g.X(side * g.R0), g.Y(0), g.X(side * (g.R0 - g.z_end * ts)), g.Y(g.z_end), g.stroke(1), g.stroke(6),
                  g.stroke(4));
  }
  const double depth = g.gauge;
  if (!g.gauge_drawn) return;  // its name says where it lies
  append_format(out,
                "<line class=\"gauge\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#6a1b9a\" "
                "stroke-width=\"%.2f\" stroke-dasharray=\"%.1f %.1f\"/>\n",
                g.names + 0.4 * g.em, g.Y(depth), g.X(g.wall(depth)) + 2.3 * g.em, g.Y(depth), g.stroke(1), g.stroke(2),
                g.stroke(3));
}

// The largest power of ten, up to 10^12, at which a deviation drawn S user
// units per unit of length still fits in `room`.
double magnification(double deviation, double S, double room) {
  double magnify = 1;
  while (deviation != 0 && std::fabs(deviation) * S * magnify * 10 <= room && magnify < 1e12) magnify *= 10;
  return magnify;
}

// An inset's group, its box and its head: what it shows against what, on
// two lines of one text, and how magnified.
void open_inset(std::string& out, const SectionGeometry& g, const SectionLabels& l, const char* kind, double magnify) {
  const double em = g.em, ix = g.inset_x, iy = g.top;
  append_format(out, "<g class=\"%s\">\n", kind);
  append_format(out,
                "<rect class=\"box\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
                "stroke=\"#444\" stroke-width=\"%.2f\"/>\n",
                ix, iy, g.inset_width, g.inset_height, g.stroke(0.8));
  const double tx = ix + 0.6 * em;
  append_format(out, "<text x=\"%.2f\" y=\"%.2f\">", tx, iy + 1.3 * em);
  append_format(out, "%s <tspan x=\"%.2f\" dy=\"%.2f\">", xml_escaped(l.inset[0]).c_str(), tx, 1.2 * em);
  out += xml_escaped(l.inset[1]) + "</tspan></text>\n";
  text(out, tx, iy + 3.7 * em, "radial deviation \u00d7 " + fixed(magnify, 0));
}

// The deviation exaggerated in an inset: the wall's radial distance from
// the standard's cone along the depth, z (ts - t), magnified by a power of
// ten.
void draw_inset(std::string& out, const SectionGeometry& g, const Bore& bore, const Context& context,
                const SectionLabels& l) {
  const double ts = (bore.report.widens ? -1 : 1) * context.criteria.standard->per_foot / 24;
  const double deviation = g.z_end * (ts - g.t);
  const double em = g.em, ix = g.inset_x, iy = g.top, iw = g.inset_width, ih = g.inset_height;
  const double magnify = magnification(deviation, g.S, iw / 2);
  open_inset(out, g, l, "inset", magnify);
  const double tx = ix + 0.6 * em;
  const double x0 = ix + iw / 2, y0 = iy + 4.7 * em, y1 = iy + ih - 2.4 * em;
  append_format(out,
                "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#6a1b9a\" stroke-width=\"%.2f\" "
                "stroke-dasharray=\"%.1f %.1f\"/>\n",
                x0, y0, x0, y1, g.stroke(1), g.stroke(6), g.stroke(4));
  append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\" stroke-width=\"%.2f\"/>\n",
                x0, y0, x0 + std::clamp(deviation * g.S * magnify, -iw / 2, iw / 2), y1, g.stroke(2));
  // The labels on the side the wall leans away from.
  const bool right = deviation <= 0;
  const char* anchor = right ? "" : " text-anchor=\"end\"";
  const double lx = right ? x0 + 0.5 * em : x0 - 0.5 * em;
  text(out, lx, y0 + 0.9 * em, "face", anchor);
  text(out, lx, y1, "depth " + length(g.z_end, context.unit), anchor);
  text(out, tx, iy + ih - 0.8 * em, l.inset_deviation);
  out += "</g>\n";
}

// The form exaggerated in an inset: the wall's radial distance from the
// fitted cone at each sphere's contact circle, magnified by a power of ten,
// + outward.
void draw_form_inset(std::string& out, const SectionGeometry& g, const Bore& bore, const Context& context,
                     const SectionLabels& l) {
  const double em = g.em, ix = g.inset_x, iy = g.top, iw = g.inset_width, ih = g.inset_height;
  double most = 0;
  for (const SphereForm& f : bore.sphere_forms) most = std::max(most, std::fabs(f.wall_deviation));
  const double magnify = magnification(most, g.S, iw / 2 - em);  // room left for the spheres' numbers
  open_inset(out, g, l, "inset form", magnify);
  const double tx = ix + 0.6 * em;
  const double x0 = ix + iw / 2, y0 = iy + 4.7 * em, y1 = iy + ih - 2.4 * em;
  const auto y_of = [&](double z) { return y0 + std::clamp(z / g.z_end, 0.0, 1.0) * (y1 - y0); };
  append_format(out,
                "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#1f4e9c\" stroke-width=\"%.2f\" "
                "stroke-dasharray=\"%.1f %.1f\"/>\n",
                x0, y0, x0, y1, g.stroke(1), g.stroke(6), g.stroke(4));
  // The spheres by depth, joined from the face down.
  std::vector<std::size_t> order(bore.sphere_forms.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return bore.sphere_forms[a].contact_depth < bore.sphere_forms[b].contact_depth;
  });
  std::string points;
  for (const std::size_t k : order) {
    const SphereForm& f = bore.sphere_forms[k];
    const double x = x0 + std::clamp(f.wall_deviation * g.S * magnify, -iw / 2, iw / 2), y = y_of(f.contact_depth);
    append_format(points, "%s%.2f,%.2f", points.empty() ? "" : " ", x, y);
    append_format(out, "<circle class=\"deviation\" cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"#c62828\"/>\n", x, y,
                  g.stroke(2.5));
    // Each sphere's number on the side away from the cone.
    const bool left = x < x0;
    text(out, left ? x - 0.5 * em : x + 0.5 * em, y + 0.35 * em, std::to_string(k + 1),
         left ? " text-anchor=\"end\"" : "");
  }
  append_format(out, "<polyline class=\"wall\" points=\"%s\" fill=\"none\" stroke=\"black\" stroke-width=\"%.2f\"/>\n",
                points.c_str(), g.stroke(2));
  text(out, tx, y0 + 0.9 * em, "face");
  text(out, tx, y1, "depth " + length(g.z_end, context.unit));
  text(out, tx, iy + ih - 0.8 * em, l.inset_deviation);
  out += "</g>\n";
}

}  // namespace

double drawing_scale(const Unit& unit) { return unit.inch ? 200 : 8; }

std::string section_svg(const Bore& bore, const Context& context) {
  const Unit& unit = context.unit;
  const Report& r = bore.report;
  const SphereReadings in = by_size(bore.row.readings);  // the small sphere is drawn as the small one
  const std::string heading = "Axial section to scale";
  const SectionLabels labels = section_labels(bore, context);
  const SectionGeometry g = section_geometry(bore, context, labels, heading);
  std::string out;
  svg::open(out, {g.width, g.height, print_points(g), g.em}, "Axial section of bore " + std::string(bore.row.id));
  std::string bold;
  append_format(bold, " font-size=\"%.2f\" font-weight=\"bold\"", 1.25 * g.em);
  text(out, 0.8 * g.em, 1.5 * g.em, heading, bold.c_str());
  // The bore's id whole, squeezed where it is long.
  const std::string about = "Bore " + std::string(bore.row.id) + ". Readings in " + unit.name + "; drawn 1 " +
                            unit.name + " = " + general(g.S) + " user units. taper-report " TAPER_VERSION;
  svg::fitted_text(out, 0.8 * g.em, 3 * g.em, about, g.width - 1.6 * g.em, g.em);
  draw_walls(out, g);
  const SectionSphere spheres[2] = {{"small", g.r1, g.c1, r.contact_depth_small, in.small_depth},
                                    {"large", g.r2, g.c2, r.contact_depth_large, in.large_depth}};
  draw_spheres(out, g, spheres);
  draw_other_spheres(out, g, bore);
  draw_names(out, g, spheres, labels);
  draw_depths(out, g, spheres, labels);
  draw_dimensions(out, g, labels);
  if (context.criteria.standard != nullptr) draw_standard(out, g, bore, context);
  if (!bore.spheres.empty()) {
    draw_form_inset(out, g, bore, context, labels);
  } else if (context.criteria.standard != nullptr) {
    draw_inset(out, g, bore, context, labels);
  }
  out += "</svg>\n";
  return out;
}

}  // namespace taper
