/*
 * Turns one measured bore into the HTML section that a record shows for it. bore_block drives the
 * rest: it writes heading, trace, verdict, warnings and decision table across the page, then two
 * columns of tables, then the drawing. The helpers share one growing string and append to it in
 * page order, so each must close the tags it opens. What differs between methods of measuring
 * comes from the bore's method object, which adds rows and blocks at fixed points. Figures arrive
 * already computed; here they are only rounded, converted in unit and worded.
 */
#include <cmath>

#include "report/escape.hpp"
#include "report/figures/fields.hpp"
#include "report/figures/units.hpp"
#include "report/writers/drawings.hpp"
#include "report/writers/html_parts.hpp"
#include "report/writers/wording.hpp"
#include "taper/dialogue.hpp"

namespace taper::html {

namespace {

// taper's own lines, as it prints them.
void result_block(std::string& out, const Bore& bore, const Unit& unit) {
  // The first character of the text is dropped whatever it is, so this relies on result_lines
  // starting with one that the block should not show. On an empty text the erase does nothing.
  std::string lines = result_lines(bore.measurement, unit.ratio_unit).text;
  lines.erase(0, 1);
  out += "<pre class=\"results\">" + xml_escaped(lines) + "</pre>\n";
}

// Most rows pair a rounded text with the unrounded number in the data element. The half angle is
// shown without its sign but its data element keeps it: -1.5 reads as "1.5000 deg" with the value
// -1.5, and the row about widening tells a reader the direction.
void figures_table(std::string& out, const Bore& bore, const Context& context) {
  const Unit& unit = context.unit;
  const Report& r = bore.report;
  const Measurement& m = bore.measurement;
  std::string dms;
  // Minutes and seconds are padded with zeros: 2, 51 and 7.5 give 2° 51′ 07.5″.
  append_format(dms, "%d\u00b0 %02d\u2032 %04.1f\u2033", r.degrees, r.minutes, r.seconds);
  out += "<h3>Figures</h3>\n<table>\n<tbody>\n";
  if (r.widens) out += "<tr><td colspan=\"2\">The large sphere lies deeper: the bore widens going in.</td></tr>\n";
  out += row("Half angle", figure(m.half_angle, fixed(std::fabs(m.half_angle), 4) + " deg"));
  out += row("Included angle", figure(m.included_angle, fixed(r.included_angle, 4) + " deg = " + dms));
  out += row("Ratio (sine of the half angle)", figure(m.ratio, fixed(m.ratio, 6)));
  out += row("Taper on diameter", figure(r.per_unit, fixed(r.per_unit, 6) + " per unit of length"));
  // A bore with no taper has no finite x, so the row is left out. A taper of 0.05 per unit of
  // length reads as 1:20.000.
  if (r.per_unit != 0) out += row("Taper as 1:x", figure(r.one_in, "1:" + fixed(r.one_in, 3)));
  if (unit.inch) out += row("Taper per foot", figure(r.per_foot, fixed(r.per_foot, 4) + " in per foot"));
  out += row("Diameter at depth 0", figure(r.face_diameter, length(r.face_diameter, unit)));
  // The method's own rows go into the table that is still open here, so it must append whole rows
  // and nothing else.
  bore.method->record_figure_rows(out, bore, context);
  const std::string step = plain(unit.step) + " " + unit.name;
  // An empty sphere list stands for the two-sphere case, whose sensitivities are stated outright;
  // with a list they are worded as upper bounds.
  const std::string most = bore.spheres.empty() ? "" : " at most";
  out += row("Half angle per " + step + ", one depth" + most,
             figure(r.depth_seconds, fixed(r.depth_seconds, 2) + "\u2033"));
  out += row("Half angle per " + step + ", one diameter" + most,
             figure(r.diameter_seconds, fixed(r.diameter_seconds, 2) + "\u2033"));
  out += "</tbody>\n</table>\n";
}

// The uncertainty and its budget.
void uncertainty_tables(std::string& out, const Bore& bore, const Criteria& c) {
  // The same empty-list test picks "the two" or "any two" here, so the labels agree with the
  // number of spheres measured.
  const Appraisal& a = bore.appraisal;
  const std::string k = plain(c.coverage);
  const std::string pairs = bore.spheres.empty() ? "the two" : "any two";
  out += "<h3>Uncertainty</h3>\n<table>\n<tbody>\n";
  out += row("Correlation of " + pairs + " depths", figure(c.r_depth, plain(c.r_depth)));
  out += row("of " + pairs + " sphere diameters", figure(c.r_diameter, plain(c.r_diameter)));
  out += row("u of the half angle", figure(a.u_half_angle, fixed(a.u_half_angle, 2) + "\u2033"));
  out += row("U of the included angle (k = " + k + ")",
             figure(a.U_included_angle, fixed(a.U_included_angle, 1) + "\u2033"));
  out += row("U of the taper on diameter (k = " + k + ")", figure(a.U_per_unit, fixed(a.U_per_unit, 6)));
  // Tested before the NaN check, so that an uncertainty out of range gets its own explanation even
  // if the budget shares are NaN as well.
  if (a.u_beyond_range) {
    out += "<tr><td colspan=\"2\">Budget of u\u00b2: none, the uncertainty is beyond the range of numbers.</td></tr>\n";
  } else if (std::isnan(a.budget_depths)) {
    out +=
        "<tr><td colspan=\"2\">Budget of u\u00b2: none, the correlations cancel every reading's uncertainty."
        "</td></tr>\n";
  } else {
    // Each share with its part of u: the depths' varies bore to bore, the
    // diameters' is one offset, fixed for the whole batch.
    const auto share = [](double budget, double u, const char* part) {
      // The budget is a fraction and only its text is a percentage: 0.64 shows as 64.0% while the
      // data element keeps 0.64. The part's name goes in unescaped, so it must stay a plain
      // literal.
      return "<td class=\"number\">" + datum(budget, fixed(100 * budget, 1) + "%") +
             ", u = " + datum(u, fixed(u, 2) + "\u2033") + " " + part + "</td>";
    };
    const std::string all = bore.spheres.empty() ? "the two" : "the";
    out += row("Budget of u\u00b2: " + all + " depths", share(a.budget_depths, a.u_varying, "varying"));
    out += row(all + " sphere diameters", share(a.budget_diameters, a.u_fixed, "fixed"));
  }
  out += "</tbody>\n</table>\n";
}

// The size the bore is, by its angle and its diameter.
void identification(std::string& out, const Bore& bore, const Unit& unit) {
  const Identification& id = bore.identification;
  // A null size means that nothing was identified, and the gauge figures are read only when there
  // is one. The other branch gives the face diameter instead, the figure that a reader would
  // compare with the sizes.
  if (id.size != nullptr) {
    out += "<p class=\"identified\">Identified as " + xml_escaped(id.size->name) + ": gauge diameter " +
           datum(id.gauge_diameter, length(id.gauge_diameter, unit)) + " at depth " +
           datum(id.gauge_line_depth, length(id.gauge_line_depth, unit)) + ".</p>\n";
  } else {
    out += "<p class=\"identified\">No standard size fits: the bore's diameter at depth 0 is " +
           datum(bore.report.face_diameter, length(bore.report.face_diameter, unit)) + ".</p>\n";
  }
}

void nearest_table(std::string& out, const Bore& bore) {
  const Report& r = bore.report;
  out += "<h3>Nearest standard tapers</h3>\n";
  // The table follows in either case; this sentence only warns that even the closest entries are
  // far off.
  if (!r.near_match) out += "<p>No standard taper lies within 0.5 deg; the nearest are:</p>\n";
  out +=
      "<table>\n<thead><tr><th>Standard</th><th>Included angle</th><th>Difference</th><th>Within U</th></tr>"
      "</thead>\n<tbody>\n";
  for (int i = 0; i < kNearestCount; ++i) {
    const NearStandard& n = r.nearest[i];
    // The report holds the difference in degrees: 0.01 deg becomes 36 seconds of arc. Both the
    // text and the data element use the converted value.
    const double difference = n.included_angle_difference * kArcSecondsPerDegree;
    // The yes or no is taken by the same index as the standard, so within_uncertainty must keep
    // the order of the nearest list. Each entry's standard must be set, for its name is read
    // without a check.
    out += row(n.standard->name, figure(n.included_angle, fixed(n.included_angle, 4) + " deg") +
                                     figure(difference, fixed(difference, 1, true) + "\u2033") + "<td>" +
                                     (bore.appraisal.within_uncertainty[i] ? "yes" : "no") + "</td>");
  }
  out += "</tbody>\n</table>\n";
}

// The standard the bore is held to.
void standard_table(std::string& out, const Bore& bore, const Context& context) {
  const Criteria& c = context.criteria;
  // Without a standard there is nothing to compare, and not even the heading is written.
  if (c.standard == nullptr) return;
  const Appraisal& a = bore.appraisal;
  out += "<h3>Against " + xml_escaped(c.standard->name) + "</h3>\n<table>\n<tbody>\n";
  out += row("Its included angle", figure(a.standard_included_angle, fixed(a.standard_included_angle, 4) + " deg"));
  // A NaN deviation is how a widening bore shows itself here; it is put into words so that no NaN
  // reaches the page.
  if (std::isnan(a.deviation)) {
    out += row("Deviation of the bore", "<td>none: the bore widens going in</td>");
  } else {
    // Seconds of arc go through radians to microradians: 10″ is about 48.48 µrad. The data element
    // holds the seconds.
    out += row("Deviation of the bore",
               figure(a.deviation, fixed(a.deviation, 1, true) + "\u2033 = " +
                                       fixed(a.deviation / kArcSecondsPerRadian * kMicroradiansPerRadian, 2, true) +
                                       " \u00b5rad"));
  }
  if (!std::isnan(a.gauge_line_depth)) {
    out += row("Gauge line at depth", figure(a.gauge_line_depth, length(a.gauge_line_depth, context.unit)));
  }
  if (c.has_tolerance) {
    // The grade rows may be none, as for a tolerance given in seconds of arc; the tolerance row
    // then stands alone.
    out += line_rows(grade_lines(c, context.unit, kTypeset));
    out += row("Tolerance", "<td>" + xml_escaped(tolerance_text(c, kTypeset)) + "</td>");
  }
  if (bore.verdict() != Verdict::none) out += row("Verdict", "<td>" + verdict_mark(bore.verdict()) + "</td>");
  out += "</tbody>\n</table>\n";
}

}  // namespace

// Leaves the table open: reading_row adds the rows and kReadingsTableEnd must close it. The three
// headings match the three cells of such a row.
std::string readings_table_head() {
  return "<h3>Readings</h3>\n<table>\n<thead><tr><th>Reading</th><th>Value</th><th>Its standard uncertainty</th></tr>"
         "</thead>\n<tbody>\n";
}

// The value is shown as `text`, the digits as entered, while `reading` supplies the number in the
// data element. `defaulted` marks the reading itself; whether its uncertainty is a default is told
// separately, from the criteria.
std::string reading_row(const std::string& label, double reading, const std::string& text, bool defaulted,
                        bool diameter, const Context& context) {
  const Criteria& c = context.criteria;
  const std::string u = std::string(" ") + context.unit.name;
  const auto uncertainty = [&](double value, bool is_default) {
    return "<td class=\"number\">" + xml_escaped(plain(value) + u) + (is_default ? " (default)" : "") + "</td>";
  };
  // The cell stays open until the return, so that the mark for a default can still go inside it.
  std::string value = "<td class=\"number\">" + datum(reading, text + u);
  if (defaulted) value += " <em class=\"defaulted\">default, not measured</em>";
  return row(label, value + "</td>" +
                        (diameter ? uncertainty(c.u_diameter, c.u_diameter_default)
                                  : uncertainty(c.u_depth, c.u_depth_default)));
}

// `heading` is escaped here, but `closing` is inserted as it is and must be finished markup. The
// verdict and its reason come first, and the meaning is added only if there is a verdict to
// explain.
std::string bore_block(const Bore& bore, const Context& context, const std::string& heading, bool meaning,
                       const std::string& closing) {
  const Appraisal& a = bore.appraisal;
  std::string out = "<section class=\"bore\">\n<h2>" + xml_escaped(heading) + "</h2>\n";
  std::string trace;
  // The entries are gathered first because a row may have none to trace, and an empty list should
  // not be written.
  for_each_traced(bore.row, [&](const char* label, std::string_view value) {
    trace += "<dt>" + xml_escaped(label) + "</dt><dd>" + xml_escaped(value) + "</dd>";
  });
  if (!trace.empty()) out += "<dl class=\"trace\">" + trace + "</dl>\n";
  if (bore.verdict() != Verdict::none) {
    out += "<p>Verdict: " + verdict_mark(bore.verdict()) + " " +
           xml_escaped(verdict_reason(a.deviation, a.U_included_angle, a.judgement, context.criteria)) + "</p>\n";
    if (meaning) out += verdict_meaning();
  }
  for (const std::string& warning : bore.warnings) {
    out += "<p class=\"warning\"><strong>Warning:</strong> " + xml_escaped(sentence(warning)) + "</p>\n";
  }
  // Whether the set-up can decide the tolerance, under the verdict and as
  // wide as the page, for its lines are long.
  const std::string decision = line_rows(decision_lines(a.decision, context, kTypeset));
  if (!decision.empty()) out += "<table class=\"decision\">\n<tbody>\n" + decision + "</tbody>\n</table>\n";
  result_block(out, bore, context.unit);
  // Opens the grid and its left column. The method's readings come before the figures derived from
  // them, and its further blocks after; the right column takes the uncertainty and the comparisons
  // with standards.
  out += "<div class=\"columns\">\n<div>\n";
  bore.method->record_readings(out, bore, context);
  figures_table(out, bore, context);
  bore.method->record_blocks(out, bore, context);
  identification(out, bore, context.unit);
  out += "</div>\n<div>\n";
  uncertainty_tables(out, bore, context.criteria);
  nearest_table(out, bore);
  standard_table(out, bore, context);
  out += "</div>\n</div>\n";
  // The drawing and `closing` share one flex box, which is what lets the signature lines stand
  // beside the figure or wrap under it.
  out += "<div class=\"drawing\">\n<figure>\n" + inline_svg(bore.method->drawing(bore, context)) + "</figure>\n" +
         closing + "</div>\n";
  return out + "</section>\n";
}

}  // namespace taper::html
