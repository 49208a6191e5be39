/*
 * Builds two SVG documents as strings: the axial section of one bore, and the run chart of a
 * batch. Each starts with open_svg, then maps its own quantities to page units through two
 * lambdas, X and Y, and appends elements in painting order, so later ones lie over earlier ones.
 * The section is drawn from one bore in a single call. The chart is gathered first: RunChart::add
 * stores a point and its label for each bore or group, and svg then scales the axes to all of
 * them. A group must be added right after its own rows, because its place is taken from the count
 * of bores so far.
 */
#include "taper/drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "taper/utf8.hpp"

namespace taper {

namespace {

// Appends printf-style text; every format is a literal checked by the
// compiler, every number a coordinate or a figure of the report.
[[gnu::format(printf, 2, 3)]] void put(std::string& out, const char* format, ...) {
  char line[1024];
  std::va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs, which can exceed the buffer, so the append
  // is held to the 1023 bytes that were written. A negative length, an encoding error, appends
  // nothing.
  if (length > 0) out.append(line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
}

constexpr const char* kFont = "font-family=\"sans-serif\"";

// The document's head: its size in user units, its title and the arrow
// heads that dimension lines share.
void open_svg(std::string& out, double width, double height, const std::string& title) {
  put(out,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%.0f\" height=\"%.0f\" "
      "viewBox=\"0 0 %.0f %.0f\" %s font-size=\"13\">\n",
      width, height, width, height, kFont);
  out += "<title>" + xml_escaped(title) + "</title>\n";
  // Each head has its tip at its reference point, refX 10 for the end and 0 for the start, so the
  // tips touch the line's end points exactly and do not overshoot the measured length. Markers
  // scale with the stroke: 8 wide at a stroke of 0.8 gives 6.4 user units.
  out +=
      "<defs>\n"
      "<marker id=\"arrow-end\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"8\" markerHeight=\"8\" "
      "orient=\"auto\"><path d=\"M0,1 L10,5 L0,9 z\"/></marker>\n"
      "<marker id=\"arrow-start\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" markerWidth=\"8\" markerHeight=\"8\" "
      "orient=\"auto\"><path d=\"M10,1 L0,5 L10,9 z\"/></marker>\n"
      "</defs>\n";
  // An SVG has no background of its own. This rectangle has to come first, or it would cover the
  // drawing.
  put(out, "<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", width, height);
}

void text(std::string& out, double x, double y, const std::string& words, const char* extra = "") {
  // `extra` goes into the tag unescaped and straight after the y attribute, so it must be
  // ready-made attributes with a leading space. The words are escaped and appended outside put, so
  // their length is not bound by its buffer.
  put(out, "<text x=\"%.2f\" y=\"%.2f\"%s>", x, y, extra);
  out += xml_escaped(words) + "</text>\n";
}

// A figure for the drawing's text: `decimals` fixed decimals, with its
// sign when `sign`; a negative zero shows as zero.
std::string fixed(double x, int decimals, bool sign = false) {
  char buffer[64];
  // Adding 0.0 turns -0.0 into +0.0 and leaves every other value alone; with `sign` a zero then
  // reads "+0.0" at one decimal.
  std::snprintf(buffer, sizeof buffer, sign ? "%+.*f" : "%.*f", decimals, x + 0.0);
  return buffer;
}

// A figure in its shortest form with at most `digits` significant digits.
std::string general(double x, int digits = 6, bool sign = false) {
  char buffer[64];
  // %g drops trailing zeros, so 200.0 gives "200" and 2.50 gives "2.5".
  std::snprintf(buffer, sizeof buffer, sign ? "%+.*g" : "%.*g", digits, x + 0.0);
  return buffer;
}

// A dimension line with an arrow head at each end.
void dimension(std::string& out, double x1, double y1, double x2, double y2) {
  put(out,
      "<line class=\"dimension\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\" "
      "stroke-width=\"0.8\" marker-start=\"url(#arrow-start)\" marker-end=\"url(#arrow-end)\"/>\n",
      x1, y1, x2, y2);
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about
// `parts`.
double nice_step(double span, int parts) {
  // Written as a negation so that a NaN span takes this way out too, as a zero or negative one
  // does, before log10 sees it.
  if (!(span > 0)) return 1;
  const double raw = span / parts;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  // The smallest of the three multiples that reaches the raw step wins, so there are never more
  // than about `parts` steps. A span of 23.2 in 6 parts has a raw step of 3.87 and a power of 1,
  // and gets 5.
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  // The raw step lies above 5 times the power: a span of 50 in 6 parts gives 8.33, and the step
  // becomes 10.
  return 10 * power;
}

// The switch has no default, so the compiler can warn when a verdict is added without a colour.
// Verdict::none leaves the switch for the blue at the end.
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
  // A group is a diamond whatever its verdict, so here only the stroke's colour tells the verdict.
  // The path starts at the top corner, 7 above the point, and its relative moves keep the shape
  // centred on (x, y).
  if (group) {
    put(out, "<path d=\"M%.2f,%.2f l7,7 l-7,7 l-7,-7 z\" fill=\"white\" stroke=\"%s\" stroke-width=\"2\"/>", x, y - 7,
        colour);
    return;
  }
  switch (v) {
    case Verdict::does_not_conform:
      // A cross in one path: the first stroke runs down to the right, then m0,-10 lifts the pen to
      // the upper right corner for the second.
      put(out, "<path d=\"M%.2f,%.2f l10,10 m0,-10 l-10,10\" stroke=\"%s\" stroke-width=\"2.5\"/>", x - 5, y - 5,
          colour);
      return;
    case Verdict::in_doubt:
      put(out, "<path d=\"M%.2f,%.2f l6,10 l-12,0 z\" fill=\"white\" stroke=\"%s\" stroke-width=\"2\"/>", x, y - 6,
          colour);
      return;
    case Verdict::conforms:
      put(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4.5\" fill=\"%s\"/>", x, y, colour);
      return;
    case Verdict::none:
      put(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4.5\" fill=\"white\" stroke=\"%s\" stroke-width=\"2\"/>", x, y,
          colour);
      return;
  }
}

}  // namespace

// User units for one unit of length. As 8 per millimetre makes 203.2 per inch, a bore comes out at
// nearly the same size in either unit.
double drawing_scale(const Unit& unit) { return unit.inch ? 200 : 8; }

// Walks character by character, so a multi-byte one is copied whole. A byte that cannot stand in
// XML is replaced by one U+FFFD and the walk goes on at the very next byte, so the loop advances
// on every path. Both quotes are escaped as well, which makes the result fit for attribute values
// as well as for element text: a<b becomes a&lt;b.
std::string xml_escaped(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size();) {
    const std::size_t length = utf8_length(in, i);
    const auto byte = static_cast<unsigned char>(in[i]);
    if (length == 0 || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')) {
      out += "\xef\xbf\xbd";  // U+FFFD: XML holds neither these bytes nor these controls
      ++i;
      continue;
    }
    switch (byte) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.append(in.substr(i, length));
    }
    i += length;
  }
  return out;
}

// The geometry is worked out first in the readings' unit, because the page's size depends on it;
// only then do X and Y turn it into user units. The spheres come from the readings and the walls
// from the report's face diameter and taper, so the two meet on the page only when readings and
// report agree.
std::string section_svg(const Bore& bore, const Context& context) {
  const Unit& unit = context.unit;
  const Criteria& c = context.criteria;
  const Report& r = bore.report;
  const SphereReadings& in = bore.readings;
  const double S = drawing_scale(unit);
  // Step 1: the geometry, in the readings' unit. Depth z grows down into
  // the bore; the wall's radius is R0 - z t, t the signed tangent of the
  // half angle (negative where the bore widens).
  const double t = (r.widens ? -1 : 1) * r.per_unit / 2;
  const double R0 = r.face_diameter / 2;
  const double r1 = in.small_diameter / 2, r2 = in.large_diameter / 2;
  // A reading gives the depth of a sphere's top, and its centre lies one radius deeper: a depth of
  // 1.0 with a diameter of 0.75 puts it at 1.375.
  const double c1 = in.small_depth + r1, c2 = in.large_depth + r2;
  const double deeper = std::max(r.contact_depth_small, r.contact_depth_large);
  // The walls run on past the deeper contact by a quarter of the larger sphere's diameter, so that
  // both contacts lie on a drawn wall.
  double z_end = deeper + 0.25 * std::max(in.small_diameter, in.large_diameter);
  // The walls would meet at depth R0 / t. With R0 = 0.35 and t = 0.025 that is 14, so z_end is at
  // most 13.72. The test on t also keeps a parallel or widening bore, which has no apex below the
  // face, out of the division.
  if (t > 0) z_end = std::min(z_end, 0.98 * R0 / t);  // the walls stop short of the apex
  const auto wall = [&](double z) { return R0 - z * t; };
  // A negative depth means that a sphere stands proud of the face. The page then starts at that
  // sphere's top; the 0.0 keeps the face itself in sight otherwise.
  const double z_top = std::min({0.0, in.small_depth, in.large_depth});
  const double z_bottom = std::max({z_end, c1 + r1, c2 + r2});
  // Where the bore widens, the far end of the wall is the widest place, not the face. The spheres
  // count too, so nothing of the section passes half_width.
  const double half_width = std::max({R0, wall(z_end), r1, r2});
  // Step 2: the page. The section sits left, its dimensions right of it.
  const double left = 150, top = 110;
  const double axis = left + half_width * S;
  const double right_of_bore = axis + half_width * S;
  const bool standard = c.standard != nullptr;
  const double inset_width = standard ? 270 : 0;
  // The 300 holds the two depth dimensions with their figures, in columns 30 and 160 to the right
  // of the bore. With a standard the inset is added beyond them.
  const double width = std::max(right_of_bore + 300 + inset_width, 640.0);
  const double body = (z_bottom - z_top) * S;
  // The inset is 220 high and starts at `top`, so a short bore with a standard still gets 260 of
  // body. The last 110 hold the angle's label below the walls.
  const double height = top + std::max(body, standard ? 260.0 : 0.0) + 110;
  // X takes a signed distance from the axis and Y a depth from the face. Both use the same scale,
  // which keeps angles true and spheres round.
  const auto X = [&](double x) { return axis + x * S; };
  const auto Y = [&](double z) { return top + (z - z_top) * S; };

  std::string out;
  open_svg(out, width, height, "Axial section of bore " + std::string(bore.id));
  text(out, 20, 32, "Female taper measured with two spheres: axial section to scale",
       " font-size=\"18\" font-weight=\"bold\"");
  put(out, "<text x=\"20\" y=\"54\">Bore %s. Readings in %s; drawn 1 %s = %s user units. taper-report %s</text>\n",
      xml_escaped(bore.id).c_str(), unit.name, unit.name, general(S).c_str(), TAPER_VERSION);
  // Step 3: the face, the axis and the walls.
  put(out,
      "<line class=\"face\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\" stroke-width=\"2\"/>\n",
      X(-R0) - 40, Y(0), X(R0) + 40, Y(0));
  text(out, X(R0) + 44, Y(0) - 4, "face, depth 0", " font-size=\"12\"");
  put(out,
      "<line class=\"axis\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#555\" stroke-width=\"0.8\" "
      "stroke-dasharray=\"14 4 3 4\"/>\n",
      axis, Y(z_top) - 20, axis, Y(z_bottom) + 20);
  // One loop draws both walls by mirroring the radius about the axis, so they cannot differ.
  for (const double side : {-1.0, 1.0}) {
    put(out,
        "<line class=\"wall\" x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"black\" stroke-width=\"2\"/>\n",
        X(side * wall(0)), Y(0), X(side * wall(z_end)), Y(z_end));
  }
  // Step 4: the spheres, centred on the axis, touching the walls along
  // their contact circles.
  const struct {
    // Here centre, contact and depth are all depths from the face; the initialisers below follow
    // this order.
    const char* name;
    double radius, centre, contact, depth;
  } spheres[] = {{"small", r1, c1, r.contact_depth_small, in.small_depth},
                 {"large", r2, c2, r.contact_depth_large, in.large_depth}};
  for (const auto& s : spheres) {
    // The fill is partly transparent because the spheres are painted over the axis and the walls,
    // which must still show through.
    put(out,
        "<circle class=\"sphere\" id=\"sphere-%s\" cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\" fill=\"#dfe7f2\" "
        "fill-opacity=\"0.7\" stroke=\"#1f4e9c\" stroke-width=\"1.5\"/>\n",
        s.name, axis, Y(s.centre), s.radius * S);
    put(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"1.8\" fill=\"#1f4e9c\"/>\n", axis, Y(s.centre));
    text(out, X(-half_width) - 12, Y(s.centre) + 4,
         std::string(s.name[0] == 's' ? "D1 " : "D2 ") + fixed(2 * s.radius, 4) + " " + unit.name,
         " text-anchor=\"end\" fill=\"#1f4e9c\"");
    // The contact points take their distance from the axis from the wall, not from the sphere, so
    // each dot lies on a wall line at the reported contact depth.
    for (const double side : {-1.0, 1.0}) {
      put(out, "<circle class=\"contact\" cx=\"%.2f\" cy=\"%.2f\" r=\"2.5\" fill=\"#c62828\"/>\n",
          X(side * wall(s.contact)), Y(s.contact));
    }
  }
  // Step 5: the dimensions: each depth from the face to its sphere's top,
  // the face diameter above the face, the included angle across the walls'
  // ends.
  double x_dimension = right_of_bore + 30;
  for (const auto& s : spheres) {
    put(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#888\" stroke-width=\"0.5\"/>\n", axis,
        Y(s.depth), x_dimension + 6, Y(s.depth));
    // At depth 0 the line would have no length and its two arrow heads would fall on each other,
    // so only the figure is written. A negative depth works as it is: the line runs up from the
    // face.
    if (s.depth != 0) dimension(out, x_dimension, Y(0), x_dimension, Y(s.depth));
    text(out, x_dimension + 8, (Y(0) + Y(s.depth)) / 2 + 4,
         std::string(s.name[0] == 's' ? "H1 " : "H2 ") + fixed(s.depth, 4) + " " + unit.name);
    // Each sphere has its own column, so that the two dimension lines and their figures do not run
    // into each other.
    x_dimension += 130;
  }
  // Measured from the top of the section rather than from the face, so that a sphere standing
  // proud does not cross the dimension.
  const double y_face_dimension = Y(z_top) - 30;
  for (const double side : {-1.0, 1.0}) {
    put(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#888\" stroke-width=\"0.5\"/>\n",
        X(side * R0), Y(0), X(side * R0), y_face_dimension - 6);
  }
  dimension(out, X(-R0), y_face_dimension, X(R0), y_face_dimension);
  text(out, axis, y_face_dimension - 8, "face diameter " + fixed(r.face_diameter, 4) + " " + unit.name,
       " text-anchor=\"middle\"");
  // The axial distance from the wall's end to the apex, times the slant factor. With R0 = 3, t =
  // 0.75 and z_end = 2 the apex is at 4, and (4 - 2) * 1.25 = 2.5. At t = 0 there is no apex, and
  // the test avoids the division.
  const double wall_length = t != 0 ? (R0 / t - z_end) * std::sqrt(1 + t * t) : 0;  // from the apex
  // Only a narrowing bore gets an arc. As the walls come near to parallel the radius grows without
  // bound, so from 100000 user units on, and for a parallel or widening bore, a straight dimension
  // line stands in.
  if (t > 0 && wall_length * S < 100000) {
    put(out,
        "<path class=\"angle\" d=\"M%.2f,%.2f A%.2f,%.2f 0 0,0 %.2f,%.2f\" fill=\"none\" stroke=\"black\" "
        "stroke-width=\"0.8\" marker-start=\"url(#arrow-start)\" marker-end=\"url(#arrow-end)\"/>\n",
        X(-wall(z_end)), Y(z_end), wall_length * S, wall_length * S, X(wall(z_end)), Y(z_end));
  } else {
    dimension(out, X(-wall(z_end)), Y(z_end) + 6, X(wall(z_end)), Y(z_end) + 6);
  }
  text(out, axis, Y(z_end) + 30,
       "included angle " + fixed(r.included_angle, 4) + " deg" + (r.widens ? ", widening going in" : ""),
       " text-anchor=\"middle\"");
  // Step 6: the standard's cone through the same face diameter, its gauge
  // line, and the deviation exaggerated in an inset.
  if (standard) {
    // Taper per foot is on the diameter: dividing by 12 gives it per inch and by 2 on the radius,
    // so 0.6 per foot is a tangent of 0.025. It takes the sign of t, so that a widening bore is
    // set against a cone that widens as well.
    const double ts = (r.widens ? -1 : 1) * c.standard->per_foot / 24;
    // The standard's lines start at the bore's own face radius, so the two cones part only by
    // their taper and not by a difference in size.
    for (const double side : {-1.0, 1.0}) {
      put(out,
          "<line class=\"standard\" x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"#6a1b9a\" "
          "stroke-width=\"1\" stroke-dasharray=\"6 4\"/>\n",
          X(side * R0), Y(0), X(side * (R0 - z_end * ts)), Y(z_end));
    }
    const Appraisal& a = bore.appraisal;
    // NaN stands for no gauge line depth, and no line or label is drawn then.
    if (!std::isnan(a.gauge_line_depth)) {
      const double g = a.gauge_line_depth;
      put(out,
          "<line class=\"gauge\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#6a1b9a\" "
          "stroke-width=\"1\" stroke-dasharray=\"2 3\"/>\n",
          X(-wall(g)) - 30, Y(g), X(wall(g)) + 30, Y(g));
      text(out, 8, Y(g) + 16, "gauge line at " + fixed(g, 4) + " " + unit.name, " fill=\"#6a1b9a\" font-size=\"12\"");
    }
    // The inset: the wall's radial distance from the standard's cone along
    // the depth, z (ts - t), magnified by a power of ten.
    const double deviation = z_end * (ts - t);
    // Half of iw is 120, the farthest the wall's end may lie from the dashed line. The loop below
    // multiplies by ten while the result stays within that. A deviation of 0.001 in is 0.2 user
    // units: 2 and 20 fit but 200 does not, so the factor is 100. A zero deviation keeps the
    // factor at 1, and the cap of 1e12 ends the loop for a tiny one.
    const double ix = width - inset_width + 10, iy = top, iw = inset_width - 30, ih = 220;
    // The largest power of ten that keeps the deviation inside the inset.
    double magnify = 1;
    while (deviation != 0 && std::fabs(deviation) * S * magnify * 10 <= iw / 2 && magnify < 1e12) magnify *= 10;
    put(out,
        "<rect class=\"inset\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" stroke=\"#444\" "
        "stroke-width=\"0.8\"/>\n",
        ix, iy, iw, ih);
    text(out, ix + 6, iy + 16, "The wall (solid) against " + std::string(c.standard->name) + " (dashed)",
         " font-size=\"12\"");
    text(out, ix + 6, iy + 31, "radial deviation \u00d7 " + fixed(magnify, 0), " font-size=\"12\"");
    // Both lines start at x0 on the face. Downwards the inset always runs 145 user units for the
    // whole of z_end, so only the sideways distance follows the magnification.
    const double x0 = ix + iw / 2, y0 = iy + 45, y1 = iy + ih - 30;
    put(out,
        "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#6a1b9a\" stroke-width=\"1\" "
        "stroke-dasharray=\"6 4\"/>\n",
        x0, y0, x0, y1);
    // To the right means that the wall lies outside the standard's cone. The factor never goes
    // below 1, so a deviation too large even then is held at the frame by the clamp.
    put(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\" stroke-width=\"2\"/>\n", x0, y0,
        x0 + std::clamp(deviation * S * magnify, -iw / 2, iw / 2), y1);
    text(out, x0 + 6, y0 + 10, "face", " font-size=\"11\"");
    text(out, x0 + 6, y1, "depth " + fixed(z_end, 4) + " " + unit.name, " font-size=\"11\"");
    text(out, ix + 6, iy + ih - 10, fixed(a.deviation, 1, true) + "\" on the included angle", " font-size=\"12\"");
  }
  out += "</svg>\n";
  return out;
}

// Places count from 1 in the order of the calls. With a standard the value and its uncertainty are
// in seconds of arc, without one in degrees, hence the division by 3600. The same criteria must
// therefore be passed to every add and to svg, or the points would mix units.
void RunChart::add(const Bore& bore, const Context& context, std::size_t line) {
  ++bores_;
  const bool standard = context.criteria.standard != nullptr;
  const Appraisal& a = bore.appraisal;
  Point p{static_cast<double>(bores_), standard ? a.deviation : bore.report.included_angle,
          standard ? a.U_included_angle : a.U_included_angle / 3600, a.judgement.verdict, false, labels_.size(), 0};
  // All labels share one string, and a point keeps an offset and a size into it. An offset stays
  // good when the string grows and moves its text, which a pointer or a view would not.
  labels_ += std::string(bore.id) + " (line " + std::to_string(line) + ")";
  p.label_size = labels_.size() - p.label;
  points_.push_back(p);
}

// Leaves the count of bores alone, so the next row takes the next whole place: a group that ends
// with reading 5 stands at 5.45, between 5 and 6. With a standard, the mean's distance from the
// standard's angle is turned from degrees into seconds, so 0.001 deg becomes 3.6.
void RunChart::add(const Group& group, const Context& context) {
  const Criteria& c = context.criteria;
  const bool standard = c.standard != nullptr;
  const double mean = group.mean_included_angle();
  const double U = group.U_included_angle(context);
  // Just after its rows, so that it stands beside them rather than on one.
  Point p{static_cast<double>(bores_) + 0.45,
          standard ? (mean - included_angle_of(c.standard->per_foot)) * 3600 : mean, standard ? U : U / 3600,
          group.judgement(context).verdict, true, labels_.size(), 0};
  labels_ += group.id() + ": mean of " + std::to_string(group.size()) + " readings";
  p.label_size = labels_.size() - p.label;
  points_.push_back(p);
}

std::string RunChart::svg(const Context& context) const {
  const Criteria& c = context.criteria;
  const bool standard = c.standard != nullptr;
  // Step 1: the ranges: every error bar and every limit in sight.
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (const Point& p : points_) {
    low = std::min(low, p.value - p.U);
    high = std::max(high, p.value + p.U);
  }
  if (c.has_tolerance) {
    low = std::min(low, c.low);
    high = std::max(high, c.high);
  }
  // Without any spread Y would divide by zero. A single value of 2.9 with no uncertainty gets the
  // range 1.9 to 3.9.
  if (!(high > low)) {
    low -= 1;
    high += 1;
  }
  // Eight percent more at each end keeps the outermost bars and limits clear of the frame: limits
  // of -10 and 10 give a range of -11.6 to 11.6.
  const double pad = (high - low) * 0.08;
  low -= pad;
  high += pad;
  const double step = nice_step(high - low, 6);
  const double n = static_cast<double>(std::max<std::size_t>(bores_, 1));
  // Each reading gets 24 user units within bounds: up to 20 readings share 480, 30 take 720, and
  // beyond 66 they draw closer together within 1600.
  const double left = 90, top = 80, plot_width = std::clamp(n * 24, 480.0, 1600.0), plot_height = 360;
  const double width = left + plot_width + 290, height = top + plot_height + 90;
  // For 20 readings on 480 units, the first lies 11.7 in from the left edge, and a group after the
  // last, at 20.45, lies at 467.1, still inside the frame.
  const auto X = [&](double x) { return left + (x - 0.5) / (n + 0.5) * plot_width; };  // room for a last group
  // Page coordinates grow downwards, so the value is taken from `high`: the largest lands on the
  // top edge and the smallest on the bottom.
  const auto Y = [&](double v) { return top + (high - v) / (high - low) * plot_height; };

  std::string out;
  open_svg(out, width, height, "Run chart of the included angle");
  text(out, 20, 30,
       standard ? "Run chart: included angle against " + std::string(c.standard->name) : std::string("Run chart: included angle"),
       " font-size=\"18\" font-weight=\"bold\"");
  put(out, "<text x=\"20\" y=\"52\">%zu readings in file order, each with its expanded uncertainty (k = %s). taper-report %s</text>\n",
      bores_, general(c.coverage).c_str(), TAPER_VERSION);
  // Step 2: the axes, their ticks and labels.
  put(out,
      "<rect class=\"plot\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" stroke=\"black\"/>\n",
      left, top, plot_width, plot_height);
  // The first tick is the first multiple of the step inside the range. From -11.6 with a step of 5
  // it is -10, and the ticks are -10, -5, 0, 5 and 10.
  for (double v = std::ceil(low / step) * step; v <= high; v += step) {
    put(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#ddd\"/>\n", left, Y(v),
        left + plot_width, Y(v));
    put(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\"/>\n", left - 5, Y(v), left, Y(v));
    // Adding the step over and over can leave a tiny remainder where zero is meant, which would
    // print as something like 1e-17. Whatever is below a millionth of the step is labelled 0.
    text(out, left - 8, Y(v) + 4, general(std::fabs(v) < step / 1e6 ? 0 : v, standard ? 6 : 4),
         " text-anchor=\"end\"");
  }
  put(out, "<text x=\"24\" y=\"%.2f\" transform=\"rotate(-90 24 %.2f)\" text-anchor=\"middle\">%s</text>\n",
      top + plot_height / 2, top + plot_height / 2,
      standard ? "deviation of the included angle, seconds of arc" : "included angle, degrees");
  // Places are whole numbers, so a step below 1, which nice_step gives for a few readings, is
  // raised to 1. With 30 readings the step is 5 and the ticks stand at 1, 6, 11 and so on.
  const double x_step = std::max(1.0, nice_step(n, 10));
  for (double x = 1; x <= n; x += x_step) {
    put(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\"/>\n", X(x), top + plot_height,
        X(x), top + plot_height + 5);
    text(out, X(x), top + plot_height + 20, fixed(x, 0), " text-anchor=\"middle\"");
  }
  text(out, left + plot_width / 2, top + plot_height + 42, "reading, in file order", " text-anchor=\"middle\"");
  // Step 3: the tolerance's limits.
  if (c.has_tolerance) {
    for (const double limit : {c.low, c.high}) {
      put(out,
          "<line class=\"limit\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#c62828\" "
          "stroke-width=\"1.5\" stroke-dasharray=\"8 4\"/>\n",
          left, Y(limit), left + plot_width, Y(limit));
      // The loop's value is a plain copy of one of the two limits, so the exact comparison with
      // c.high is reliable.
      text(out, left + plot_width + 6, Y(limit) + 4,
           std::string(limit == c.high ? "upper limit " : "lower limit ") + general(limit, 6, true) + "\"",
           " fill=\"#c62828\"");
    }
  }
  if (standard) {
    put(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#6a1b9a\" stroke-width=\"0.8\"/>\n", left,
        Y(0), left + plot_width, Y(0));
  }
  // Step 4: the points, each with its error bar and its title.
  for (const Point& p : points_) {
    const std::string label(labels_, p.label, p.label_size);
    const char* verdict = verdict_name(p.verdict);
    // The title sits inside the point's own group element, which lets a browser show it when the
    // pointer is on the bar or the marker. verdict_name may return null, and the verdict is then
    // left out of the words.
    out += "<g class=\"" + std::string(p.group ? "group" : "bore") + "\"><title>" +
           xml_escaped(label + ": " + (standard ? fixed(p.value, 1, true) + "\"" : fixed(p.value, 4) + " deg") + " \u00b1 " +
                       (standard ? fixed(p.U, 1) + "\"" : fixed(p.U, 4) + " deg") + (verdict ? std::string(", ") + verdict : "")) +
           "</title>";
    const char* colour = verdict_colour(p.verdict);
    put(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"%s\"/>", X(p.x),
        Y(p.value - p.U), X(p.x), Y(p.value + p.U), colour, p.group ? "2.5" : "1.2");
    // A cap of 8 user units across closes each end of the bar, at the value minus and plus its
    // expanded uncertainty.
    for (const double end : {p.value - p.U, p.value + p.U}) {
      put(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"1.2\"/>",
          X(p.x) - 4, Y(end), X(p.x) + 4, Y(end), colour);
    }
    // The marker comes after its bar, so that its filled shape covers the line running through it.
    marker(out, X(p.x), Y(p.value), p.verdict, p.group);
    out += "</g>\n";
  }
  // Step 5: the legend, in words as well as shapes.
  const double lx = left + plot_width + 120;
  // The legend's left edge lies 120 beyond the plot, to leave room for the words of the limits
  // that begin 6 beyond it.
  double ly = top + 60;
  const struct {
    Verdict verdict;
    bool group;
    const char* words;
  } legend[] = {{Verdict::conforms, false, "conforms"},
                {Verdict::does_not_conform, false, "does not conform"},
                {Verdict::in_doubt, false, "in doubt"},
                {Verdict::none, false, "no tolerance"},
                {Verdict::none, true, "mean of a group"}};
  // The entries go through the same marker function as the points, so shapes and colours match by
  // construction. All of them are listed, whether or not the chart has such a point. The group's
  // entry shows the colour of Verdict::none; a real group takes that of its verdict.
  for (const auto& entry : legend) {
    marker(out, lx + 6, ly, entry.verdict, entry.group);
    out += '\n';
    text(out, lx + 20, ly + 4, entry.words);
    ly += 22;
  }
  out += "</svg>\n";
  return out;
}

}  // namespace taper
