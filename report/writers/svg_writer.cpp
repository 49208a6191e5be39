#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/escape.hpp"
#include "report/writers/drawings.hpp"
#include "report/writers/svg.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"

namespace taper {

namespace {

using svg::dimension;
using svg::text;

// Where a bore's section lies on the page. Lengths are in the readings'
// unit; depth z grows down into the bore; the wall's radius is R0 - z t, t
// the signed tangent of the half angle (negative where the bore widens).
struct SectionGeometry {
  double S;              // user units per unit of length
  double t, R0;          // the wall
  double r1, r2;         // the spheres' radii
  double c1, c2;         // and their centres' depths
  double z_end;          // where the walls are drawn to
  double z_top, z_bottom, half_width;  // what the section spans
  double left, top, axis, right_of_bore;  // the page: the section left, its dimensions right of it
  double inset_width, width, height;
  double X(double x) const { return axis + x * S; }
  double Y(double z) const { return top + (z - z_top) * S; }
  double wall(double z) const { return R0 - z * t; }
};

SectionGeometry section_geometry(const Bore& bore, const Context& context) {
  const Report& r = bore.report;
  const SphereReadings& in = bore.row.readings;
  SectionGeometry g{};
  g.S = drawing_scale(context.unit);
  g.t = (r.widens ? -1 : 1) * r.per_unit / 2;
  g.R0 = r.face_diameter / 2;
  g.r1 = in.small_diameter / 2;
  g.r2 = in.large_diameter / 2;
  g.c1 = in.small_depth + g.r1;
  g.c2 = in.large_depth + g.r2;
  const double deeper = std::max(r.contact_depth_small, r.contact_depth_large);
  g.z_end = deeper + 0.25 * std::max(in.small_diameter, in.large_diameter);
  if (g.t > 0) g.z_end = std::min(g.z_end, 0.98 * g.R0 / g.t);  // the walls stop short of the apex
  g.z_top = std::min({0.0, in.small_depth, in.large_depth});
  g.z_bottom = std::max({g.z_end, g.c1 + g.r1, g.c2 + g.r2});
  g.half_width = std::max({g.R0, g.wall(g.z_end), g.r1, g.r2});
  g.left = 150;
  g.top = 110;
  g.axis = g.left + g.half_width * g.S;
  g.right_of_bore = g.axis + g.half_width * g.S;
  const bool standard = context.criteria.standard != nullptr;
  g.inset_width = standard ? 270 : 0;
  g.width = std::max(g.right_of_bore + 300 + g.inset_width, 640.0);
  const double body = (g.z_bottom - g.z_top) * g.S;
  g.height = g.top + std::max(body, standard ? 260.0 : 0.0) + 110;
  return g;
}

// The face, the axis and the walls.
void draw_walls(std::string& out, const SectionGeometry& g) {
  append_format(out,
                "<line class=\"face\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\" "
                "stroke-width=\"2\"/>\n",
                g.X(-g.R0) - 40, g.Y(0), g.X(g.R0) + 40, g.Y(0));
  text(out, g.X(g.R0) + 44, g.Y(0) - 4, "face, depth 0", " font-size=\"12\"");
  append_format(out,
                "<line class=\"axis\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#555\" "
                "stroke-width=\"0.8\" stroke-dasharray=\"14 4 3 4\"/>\n",
                g.axis, g.Y(g.z_top) - 20, g.axis, g.Y(g.z_bottom) + 20);
  for (const double side : {-1.0, 1.0}) {
    append_format(out,
                  "<line class=\"wall\" x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"black\" "
                  "stroke-width=\"2\"/>\n",
                  g.X(side * g.wall(0)), g.Y(0), g.X(side * g.wall(g.z_end)), g.Y(g.z_end));
  }
}

struct SectionSphere {
  const char* name;
  double radius, centre, contact, depth;
};

// Each sphere centred on the axis, touching the walls along its contact
// circle.
void draw_spheres(std::string& out, const SectionGeometry& g, const SectionSphere (&spheres)[2], const Unit& unit) {
  for (const SectionSphere& s : spheres) {
    append_format(out,
                  "<circle class=\"sphere\" id=\"sphere-%s\" cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\" fill=\"#dfe7f2\" "
                  "fill-opacity=\"0.7\" stroke=\"#1f4e9c\" stroke-width=\"1.5\"/>\n",
                  s.name, g.axis, g.Y(s.centre), s.radius * g.S);
    append_format(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"1.8\" fill=\"#1f4e9c\"/>\n", g.axis, g.Y(s.centre));
    text(out, g.X(-g.half_width) - 12, g.Y(s.centre) + 4,
         std::string(s.name[0] == 's' ? "D1 " : "D2 ") + fixed(2 * s.radius, 4) + " " + unit.name,
         " text-anchor=\"end\" fill=\"#1f4e9c\"");
    for (const double side : {-1.0, 1.0}) {
      append_format(out, "<circle class=\"contact\" cx=\"%.2f\" cy=\"%.2f\" r=\"2.5\" fill=\"#c62828\"/>\n",
                    g.X(side * g.wall(s.contact)), g.Y(s.contact));
    }
  }
}

// Each depth from the face to its sphere's top, the face diameter above
// the face, the included angle across the walls' ends.
void draw_dimensions(std::string& out, const SectionGeometry& g, const SectionSphere (&spheres)[2], const Report& r,
                     const Unit& unit) {
  double x_dimension = g.right_of_bore + 30;
  for (const SectionSphere& s : spheres) {
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#888\" stroke-width=\"0.5\"/>\n",
                  g.axis, g.Y(s.depth), x_dimension + 6, g.Y(s.depth));
    if (s.depth != 0) dimension(out, x_dimension, g.Y(0), x_dimension, g.Y(s.depth));
    text(out, x_dimension + 8, (g.Y(0) + g.Y(s.depth)) / 2 + 4,
         std::string(s.name[0] == 's' ? "H1 " : "H2 ") + fixed(s.depth, 4) + " " + unit.name);
    x_dimension += 130;
  }
  const double y_face_dimension = g.Y(g.z_top) - 30;
  for (const double side : {-1.0, 1.0}) {
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#888\" stroke-width=\"0.5\"/>\n",
                  g.X(side * g.R0), g.Y(0), g.X(side * g.R0), y_face_dimension - 6);
  }
  dimension(out, g.X(-g.R0), y_face_dimension, g.X(g.R0), y_face_dimension);
  text(out, g.axis, y_face_dimension - 8, "face diameter " + fixed(r.face_diameter, 4) + " " + unit.name,
       " text-anchor=\"middle\"");
  const double wall_length = g.t != 0 ? (g.R0 / g.t - g.z_end) * std::sqrt(1 + g.t * g.t) : 0;  // from the apex
  if (g.t > 0 && wall_length * g.S < 100000) {
    append_format(out,
                  "<path class=\"angle\" d=\"M%.2f,%.2f A%.2f,%.2f 0 0,0 %.2f,%.2f\" fill=\"none\" stroke=\"black\" "
                  "stroke-width=\"0.8\" marker-start=\"url(#arrow-start)\" marker-end=\"url(#arrow-end)\"/>\n",
                  g.X(-g.wall(g.z_end)), g.Y(g.z_end), wall_length * g.S, wall_length * g.S, g.X(g.wall(g.z_end)),
                  g.Y(g.z_end));
  } else {
    dimension(out, g.X(-g.wall(g.z_end)), g.Y(g.z_end) + 6, g.X(g.wall(g.z_end)), g.Y(g.z_end) + 6);
  }
  text(out, g.axis, g.Y(g.z_end) + 30,
       "included angle " + fixed(r.included_angle, 4) + " deg" + (r.widens ? ", widening going in" : ""),
       " text-anchor=\"middle\"");
}

// The standard's cone through the same face diameter, its gauge line, and
// the deviation exaggerated in an inset.
void draw_standard(std::string& out, const SectionGeometry& g, const Bore& bore, const Context& context) {
  const StandardTaper& standard = *context.criteria.standard;
  const Unit& unit = context.unit;
  const double ts = (bore.report.widens ? -1 : 1) * standard.per_foot / 24;
  for (const double side : {-1.0, 1.0}) {
    append_format(out,
                  "<line class=\"standard\" x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"#6a1b9a\" "
                  "stroke-width=\"1\" stroke-dasharray=\"6 4\"/>\n",
                  g.X(side * g.R0), g.Y(0), g.X(side * (g.R0 - g.z_end * ts)), g.Y(g.z_end));
  }
  const Appraisal& a = bore.appraisal;
  if (!std::isnan(a.gauge_line_depth)) {
    const double depth = a.gauge_line_depth;
    append_format(out,
                  "<line class=\"gauge\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#6a1b9a\" "
                  "stroke-width=\"1\" stroke-dasharray=\"2 3\"/>\n",
                  g.X(-g.wall(depth)) - 30, g.Y(depth), g.X(g.wall(depth)) + 30, g.Y(depth));
    text(out, 8, g.Y(depth) + 16, "gauge line at " + fixed(depth, 4) + " " + unit.name,
         " fill=\"#6a1b9a\" font-size=\"12\"");
  }
  // The inset: the wall's radial distance from the standard's cone along
  // the depth, z (ts - t), magnified by a power of ten.
  const double deviation = g.z_end * (ts - g.t);
  const double ix = g.width - g.inset_width + 10, iy = g.top, iw = g.inset_width - 30, ih = 220;
  // The largest power of ten that keeps the deviation inside the inset.
  double magnify = 1;
  while (deviation != 0 && std::fabs(deviation) * g.S * magnify * 10 <= iw / 2 && magnify < 1e12) magnify *= 10;
  append_format(out,
                "<rect class=\"inset\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
                "stroke=\"#444\" stroke-width=\"0.8\"/>\n",
                ix, iy, iw, ih);
  text(out, ix + 6, iy + 16, "The wall (solid) against " + std::string(standard.name) + " (dashed)",
       " font-size=\"12\"");
  text(out, ix + 6, iy + 31, "radial deviation \u00d7 " + fixed(magnify, 0), " font-size=\"12\"");
  const double x0 = ix + iw / 2, y0 = iy + 45, y1 = iy + ih - 30;
  append_format(out,
                "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#6a1b9a\" stroke-width=\"1\" "
                "stroke-dasharray=\"6 4\"/>\n",
                x0, y0, x0, y1);
  append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\" stroke-width=\"2\"/>\n",
                x0, y0, x0 + std::clamp(deviation * g.S * magnify, -iw / 2, iw / 2), y1);
  text(out, x0 + 6, y0 + 10, "face", " font-size=\"11\"");
  text(out, x0 + 6, y1, "depth " + fixed(g.z_end, 4) + " " + unit.name, " font-size=\"11\"");
  text(out, ix + 6, iy + ih - 10,
       std::isnan(a.deviation) ? std::string("no deviation: the bore widens going in")
                               : fixed(a.deviation, 1, true) + "\" on the included angle",
       " font-size=\"12\"");
}

const char* verdict_colour(Verdict v) {
  switch (v) {
    case Verdict::conforms:
      return "#1a7f37";
    case Verdict::does_not_conform:
      return "#c62828";
    case Verdict::in_doubt:
      return "#b26a00";
    case Verdict::none:
      break;
  }
  return "#1f4e9c";
}

// A point's marker: its shape tells its verdict in black and white too.
void marker(std::string& out, double x, double y, Verdict v, bool group) {
  const char* colour = verdict_colour(v);
  if (group) {
    append_format(out, "<path d=\"M%.2f,%.2f l7,7 l-7,7 l-7,-7 z\" fill=\"white\" stroke=\"%s\" stroke-width=\"2\"/>",
                  x, y - 7, colour);
    return;
  }
  switch (v) {
    case Verdict::does_not_conform:
      append_format(out, "<path d=\"M%.2f,%.2f l10,10 m0,-10 l-10,10\" stroke=\"%s\" stroke-width=\"2.5\"/>", x - 5,
                    y - 5, colour);
      return;
    case Verdict::in_doubt:
      append_format(out, "<path d=\"M%.2f,%.2f l6,10 l-12,0 z\" fill=\"white\" stroke=\"%s\" stroke-width=\"2\"/>", x,
                    y - 6, colour);
      return;
    case Verdict::conforms:
      append_format(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4.5\" fill=\"%s\"/>", x, y, colour);
      return;
    case Verdict::none:
      append_format(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4.5\" fill=\"white\" stroke=\"%s\" stroke-width=\"2\"/>",
                    x, y, colour);
      return;
  }
}

// Where the run chart's plot lies and what it spans: every error bar and
// every limit in sight.
struct ChartFrame {
  double low, high, step, n;
  double left, top, plot_width, plot_height, width, height;
  double X(double x) const { return left + (x - 0.5) / (n + 0.5) * plot_width; }  // room for a last group
  double Y(double v) const { return top + (high - v) / (high - low) * plot_height; }
};

// The individuals chart's centre line and limits, where there are any.
struct ControlLimits {
  bool drawn = false;
  double centre = 0, lower = 0, upper = 0;
  bool beyond(const RunChart::Point& p) const { return drawn && p.individual && (p.value > upper || p.value < lower); }
};

ControlLimits control_limits(const std::vector<RunChart::Point>& points, const Criteria& c) {
  if (c.standard == nullptr) return {};
  Individuals values;
  for (const RunChart::Point& p : points) {
    if (p.individual) values.add(p.value);
  }
  const ProcessCapability capability = process_capability(values, false, 0, 0);
  if (std::isnan(capability.ucl)) return {};
  return {true, capability.mean, capability.lcl, capability.ucl};
}

ChartFrame chart_frame(const std::vector<RunChart::Point>& points, std::size_t bores, const Criteria& c,
                       const ControlLimits& limits) {
  ChartFrame f{};
  f.low = HUGE_VAL;
  f.high = -HUGE_VAL;
  for (const RunChart::Point& p : points) {
    f.low = std::min(f.low, p.value - p.U);
    f.high = std::max(f.high, p.value + p.U);
  }
  if (limits.drawn) {
    f.low = std::min(f.low, limits.lower);
    f.high = std::max(f.high, limits.upper);
  }
  if (c.has_tolerance) {
    f.low = std::min(f.low, c.low);
    f.high = std::max(f.high, c.high);
  }
  if (!(f.high > f.low)) {
    f.low -= 1;
    f.high += 1;
  }
  const double pad = (f.high - f.low) * 0.08;
  f.low -= pad;
  f.high += pad;
  f.step = svg::nice_step(f.high - f.low, 6);
  f.n = static_cast<double>(std::max<std::size_t>(bores, 1));
  f.left = 90;
  f.top = 80;
  f.plot_width = std::clamp(f.n * 24, 480.0, 1600.0);
  f.plot_height = 360;
  f.width = f.left + f.plot_width + (limits.drawn ? 340 : 290);  // room for the control limits' legend
  f.height = f.top + f.plot_height + 90;
  return f;
}

// The frame, the value axis with its grid, the reading axis.
void draw_axes(std::string& out, const ChartFrame& f, bool standard) {
  append_format(out,
                "<rect class=\"plot\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
                "stroke=\"black\"/>\n",
                f.left, f.top, f.plot_width, f.plot_height);
  for (double v = std::ceil(f.low / f.step) * f.step; v <= f.high; v += f.step) {
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#ddd\"/>\n", f.left, f.Y(v),
                  f.left + f.plot_width, f.Y(v));
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\"/>\n", f.left - 5,
                  f.Y(v), f.left, f.Y(v));
    text(out, f.left - 8, f.Y(v) + 4, general(std::fabs(v) < f.step / 1e6 ? 0 : v, standard ? 6 : 4),
         " text-anchor=\"end\"");
  }
  append_format(out, "<text x=\"24\" y=\"%.2f\" transform=\"rotate(-90 24 %.2f)\" text-anchor=\"middle\">%s</text>\n",
                f.top + f.plot_height / 2, f.top + f.plot_height / 2,
                standard ? "deviation of the included angle, seconds of arc" : "included angle, degrees");
  const double x_step = std::max(1.0, svg::nice_step(f.n, 10));
  for (double x = 1; x <= f.n; x += x_step) {
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\"/>\n", f.X(x),
                  f.top + f.plot_height, f.X(x), f.top + f.plot_height + 5);
    text(out, f.X(x), f.top + f.plot_height + 20, fixed(x, 0), " text-anchor=\"middle\"");
  }
  text(out, f.left + f.plot_width / 2, f.top + f.plot_height + 42, "reading, in file order", " text-anchor=\"middle\"");
}

// The tolerance's limits, and the standard's line.
void draw_limits(std::string& out, const ChartFrame& f, const Criteria& c) {
  if (c.has_tolerance) {
    for (const double limit : {c.low, c.high}) {
      append_format(out,
                    "<line class=\"limit\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#c62828\" "
                    "stroke-width=\"1.5\" stroke-dasharray=\"8 4\"/>\n",
                    f.left, f.Y(limit), f.left + f.plot_width, f.Y(limit));
      text(out, f.left + f.plot_width + 6, f.Y(limit) + 4,
           std::string(limit == c.high ? "upper limit " : "lower limit ") + general(limit, 6, true) + "\"",
           " fill=\"#c62828\"");
    }
  }
  if (c.standard != nullptr) {
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#6a1b9a\" stroke-width=\"0.8\"/>\n",
                  f.left, f.Y(0), f.left + f.plot_width, f.Y(0));
  }
}

// The centre line and the control limits, solid and thin, apart from the
// tolerance's dashed ones.
void draw_control_limits(std::string& out, const ChartFrame& f, const ControlLimits& limits) {
  if (!limits.drawn) return;
  const struct {
    const char* kind;
    const char* name;
    double value;
    const char* width;
  } lines[] = {{"centre-line", "mean ", limits.centre, "1.2"},
               {"control-limit", "UCL ", limits.upper, "0.8"},
               {"control-limit", "LCL ", limits.lower, "0.8"}};
  for (const auto& line : lines) {
    append_format(out,
                  "<line class=\"%s\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#00695c\" "
                  "stroke-width=\"%s\"/>\n",
                  line.kind, f.left, f.Y(line.value), f.left + f.plot_width, f.Y(line.value), line.width);
    text(out, f.left + f.plot_width + 6, f.Y(line.value) + 4, line.name + general(line.value, 4, true) + "\"",
         " fill=\"#00695c\" font-size=\"11\"");
  }
}

// The second mark of a bore beyond the control limits: a ring round its
// verdict's marker.
void ring(std::string& out, double x, double y) {
  append_format(out,
                "<circle class=\"beyond-limits\" cx=\"%.2f\" cy=\"%.2f\" r=\"10\" fill=\"none\" stroke=\"#00695c\" "
                "stroke-width=\"1.5\"/>",
                x, y);
}

// A point with its error bar, titled with its id and figures.
void draw_point(std::string& out, const ChartFrame& f, const RunChart::Point& p, std::string_view label,
                bool standard, bool beyond) {
  const char* verdict = verdict_name(p.verdict);
  out += "<g class=\"" + std::string(p.group ? "group" : "bore") + "\"><title>" +
         xml_escaped(std::string(label) + ": " + (standard ? fixed(p.value, 1, true) + "\"" : fixed(p.value, 4) + " deg") +
                     " \u00b1 " + (standard ? fixed(p.U, 1) + "\"" : fixed(p.U, 4) + " deg") +
                     (verdict ? std::string(", ") + verdict : "") + (beyond ? ", beyond the control limits" : "")) +
         "</title>";
  const char* colour = verdict_colour(p.verdict);
  append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"%s\"/>",
                f.X(p.x), f.Y(p.value - p.U), f.X(p.x), f.Y(p.value + p.U), colour, p.group ? "2.5" : "1.2");
  for (const double end : {p.value - p.U, p.value + p.U}) {
    append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"1.2\"/>",
                  f.X(p.x) - 4, f.Y(end), f.X(p.x) + 4, f.Y(end), colour);
  }
  marker(out, f.X(p.x), f.Y(p.value), p.verdict, p.group);
  if (beyond) ring(out, f.X(p.x), f.Y(p.value));
  out += "</g>\n";
}

// The legend, in words as well as shapes.
void draw_legend(std::string& out, const ChartFrame& f, const ControlLimits& limits) {
  const double lx = f.left + f.plot_width + 120;
  double ly = f.top + 60;
  const struct {
    Verdict verdict;
    bool group;
    const char* words;
  } legend[] = {{Verdict::conforms, false, "conforms"},
                {Verdict::does_not_conform, false, "does not conform"},
                {Verdict::in_doubt, false, "in doubt"},
                {Verdict::none, false, "no verdict of its own"},
                {Verdict::none, true, "mean of a group"}};
  for (const auto& entry : legend) {
    marker(out, lx + 6, ly, entry.verdict, entry.group);
    out += '\n';
    text(out, lx + 20, ly + 4, entry.words);
    ly += 22;
  }
  if (!limits.drawn) return;
  ring(out, lx + 6, ly);
  out += '\n';
  text(out, lx + 20, ly + 4, "beyond the control limits");
  ly += 22;
  append_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#00695c\"/>\n", lx - 4, ly,
                lx + 16, ly);
  text(out, lx + 20, ly + 4, "mean \u00b1 3 MR\u0304/d2");
}

// The drawing given with --svg: the section of a single bore, or a batch's
// run chart.
class SvgWriter final : public Writer {
 public:
  explicit SvgWriter(const RunInfo& run) : run_(run) {}

  void bore(std::string& out, const Bore& bore) override {
    if (run_.batch) {
      chart_.add(bore, run_.context);
    } else {
      out += section_svg(bore, run_.context);
    }
  }

  void group(std::string&, const Group& group) override { chart_.add(group, run_.context); }

  void end(std::string& out, const Tally&) override {
    if (run_.batch) out += chart_.svg(run_.context);
  }

 private:
  const RunInfo& run_;
  RunChart chart_;
};

}  // namespace

std::unique_ptr<Writer> make_svg_writer(const RunInfo& run) { return std::make_unique<SvgWriter>(run); }

double drawing_scale(const Unit& unit) { return unit.inch ? 200 : 8; }

std::string section_svg(const Bore& bore, const Context& context) {
  const Unit& unit = context.unit;
  const Report& r = bore.report;
  const SphereReadings& in = bore.row.readings;
  const SectionGeometry g = section_geometry(bore, context);
  std::string out;
  svg::open(out, g.width, g.height, "Axial section of bore " + std::string(bore.row.id));
  text(out, 20, 32, "Female taper measured with two spheres: axial section to scale",
       " font-size=\"18\" font-weight=\"bold\"");
  append_format(out, "<text x=\"20\" y=\"54\">Bore %s. Readings in %s; drawn 1 %s = %s user units. taper-report %s</text>\n",
                xml_escaped(bore.row.id).c_str(), unit.name, unit.name, general(g.S).c_str(), TAPER_VERSION);
  draw_walls(out, g);
  const SectionSphere spheres[2] = {{"small", g.r1, g.c1, r.contact_depth_small, in.small_depth},
                                    {"large", g.r2, g.c2, r.contact_depth_large, in.large_depth}};
  draw_spheres(out, g, spheres, unit);
  draw_dimensions(out, g, spheres, r, unit);
  if (context.criteria.standard != nullptr) draw_standard(out, g, bore, context);
  out += "</svg>\n";
  return out;
}

void RunChart::add(const Bore& bore, const Context& context) {
  ++bores_;
  const bool standard = context.criteria.standard != nullptr;
  const Appraisal& a = bore.appraisal;
  if (standard && std::isnan(a.deviation)) return;  // it widens: no deviation to plot, its place stays empty
  Point p{static_cast<double>(bores_),
          standard ? a.deviation : bore.report.included_angle,
          standard ? a.U_included_angle : a.U_included_angle / 3600,
          bore.verdict(),
          false,
          labels_.size(),
          0,
          true};
  labels_ += std::string(bore.row.id) + " (line " + std::to_string(bore.row.line) + ")";
  p.label_size = labels_.size() - p.label;
  points_.push_back(p);
}

void RunChart::add(const Group& group, const Context& context) {
  // Its rows, the last places, are one bore with it, drawn or not.
  const double first_row = static_cast<double>(bores_ - std::min(bores_, group.size()));
  for (Point& row : points_) {
    if (!row.group && row.x > first_row) row.individual = false;
  }
  const bool standard = context.criteria.standard != nullptr;
  if (standard && std::isnan(group.deviation(context))) return;  // a row widens
  const double U = group.U_included_angle(context);
  // Just after its rows, so that it stands beside them rather than on one.
  Point p{static_cast<double>(bores_) + 0.45, standard ? group.deviation(context) : group.mean_included_angle(),
          standard ? U : U / 3600, group.judgement(context).verdict, true, labels_.size(), 0, true};
  labels_ += group.id() + ": mean of " + std::to_string(group.size()) + " readings";
  p.label_size = labels_.size() - p.label;
  points_.push_back(p);
}

std::string RunChart::svg(const Context& context) const {
  const Criteria& c = context.criteria;
  const bool standard = c.standard != nullptr;
  const ControlLimits limits = control_limits(points_, c);
  const ChartFrame f = chart_frame(points_, bores_, c, limits);
  std::string out;
  svg::open(out, f.width, f.height, "Run chart of the included angle");
  text(out, 20, 30,
       standard ? "Run chart: included angle against " + std::string(c.standard->name)
                : std::string("Run chart: included angle"),
       " font-size=\"18\" font-weight=\"bold\"");
  append_format(out,
                "<text x=\"20\" y=\"52\">%zu readings in file order, each with its expanded uncertainty (k = %s). "
                "taper-report %s</text>\n",
                bores_, general(c.coverage).c_str(), TAPER_VERSION);
  draw_axes(out, f, standard);
  draw_limits(out, f, c);
  draw_control_limits(out, f, limits);
  for (const Point& p : points_) {
    draw_point(out, f, p, std::string_view(labels_).substr(p.label, p.label_size), standard, limits.beyond(p));
  }
  draw_legend(out, f, limits);
  out += "</svg>\n";
  return out;
}

}  // namespace taper
