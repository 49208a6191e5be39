// Three spheres or more seated in the bore, each with the depth to its top:
// the cone fitted through their centres gives the angle, and the spheres'
// distances from it the form of the wall.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/escape.hpp"
#include "report/figures/fields.hpp"
#include "report/methods/methods.hpp"
#include "report/writers/drawings.hpp"
#include "report/writers/html_parts.hpp"
#include "report/writers/wording.hpp"

namespace taper {

namespace {

std::string measured_with(const Bore& bore) { return std::to_string(bore.spheres.size()) + " spheres"; }

bool takes(const Row& row) { return row.spheres.size() >= 3; }

// How far below 1 a fitted sine may fall by rounding alone.
constexpr double kSineRounding = 1e-9;

// Why the correlations give no covariance for n readings of a kind, or
// nullptr.
const char* invalid_correlation(const Criteria& c, std::size_t n) {
  if (!valid_correlation(c.r_depth, n)) {
    return "--r-depth is no valid correlation between this many depths: "
           "with N spheres it must be at least -1/(N - 1)";
  }
  if (!valid_correlation(c.r_diameter, n)) {
    return "--r-diameter is no valid correlation between this many diameters: "
           "with N spheres it must be at least -1/(N - 1)";
  }
  return nullptr;
}

// The bore keeps its own spheres, the row's being the source's; the cone
// fitted through their centres gives every figure of its angle (the
// smallest sphere and the largest, set on the cone, give them by the
// two-sphere formulas), and the spheres' distances from it give the form.
void figure(Bore& bore, const Context& context) {
  bore.spheres.assign(bore.row.spheres.begin(), bore.row.spheres.end());
  bore.sphere_texts.assign(bore.row.sphere_texts.begin(), bore.row.sphere_texts.end());
  bore.row.spheres = {};
  bore.row.sphere_texts = {};
  const Unit& unit = context.unit;
  const Criteria& c = context.criteria;
  const std::span<const Sphere> spheres = bore.spheres;
  Report& report = bore.report;
  const ConeFit fit = fit_cone(spheres);
  report.failure = fit.failure != nullptr ? fit.failure : invalid_correlation(c, spheres.size());
  if (report.failure != nullptr) return;
  // A fit's rounding may leave a sine just below 1 where two spheres would
  // give 1: no cone either way.
  if (!(std::fabs(fit.sine) < 1 - kSineRounding)) {
    report.failure = "no cone fits the readings (the sine of the half angle is 1 or more)";
    return;
  }
  const auto [small, large] = smallest_and_largest(spheres);
  const ReadingUncertainty u{c.u_depth, c.u_diameter, c.r_depth, c.r_diameter};
  bore.sphere_forms.resize(spheres.size());
  bore.form = bore_form(spheres, fit, u, bore.sphere_forms);
  for (std::size_t k = 0; k < spheres.size(); ++k) {
    if (bore.sphere_forms[k].contact_depth >= 0) continue;
    report.failure = k == small   ? "the small sphere rests on the mouth of the bore, not on its wall"
                     : k == large ? "the large sphere rests on the mouth of the bore, not on its wall"
                                  : "a sphere between the smallest and the largest rests on the mouth of the bore, "
                                    "not on its wall";
    return;
  }
  const auto on_cone = [&](std::size_t k) { return fit.A + fit.B * spheres[k].d / 2 - spheres[k].d / 2; };
  const SphereReadings fitted{spheres[small].d, on_cone(small), spheres[large].d, on_cone(large)};
  bore.measurement = measure(fitted);
  report = describe(fitted, bore.measurement, unit);
  if (report.failure != nullptr) return;
  report.contact_depth_small = bore.sphere_forms[small].contact_depth;
  report.contact_depth_large = bore.sphere_forms[large].contact_depth;
  // One step in the reading that moves the fitted angle most.
  const FittedVariance v = fitted_variance(spheres, u);
  report.depth_seconds = v.worst_depth * unit.step * kArcSecondsPerRadian;
  report.diameter_seconds = v.worst_diameter * unit.step * kArcSecondsPerRadian;
  const Propagation propagation{c.u_depth, c.u_diameter, v.depths_per_u2, v.diameters_per_u2, c.coverage};
  const double half = std::asin(std::fabs(bore.measurement.ratio));
  bore.appraisal = appraise(report, unit, c, {half, v.depths, v.diameters, propagation});
}

// A sphere far off the cone through the others is more likely a reading
// mistyped than a worn wall: a sphere farther than kFarDepths depth
// uncertainties (or resolution steps, where that is more) off the cone
// fitted through them all, in the one warning a bore has. A mistyped depth
// pulls the fitted cone toward itself and the other spheres off it, so the
// one named is the sphere that lies farthest off the cone through the
// others, by its standardized deleted residual. Of three spheres, the
// other two always lie on their cone: they cannot tell which depth is
// wrong, and the warning says by how much one is at most.
constexpr double kFarDepths = 20;

void warn(Bore& bore, const Context& context) {
  if (!bore.warnings.empty()) return;
  const Unit& unit = context.unit;
  double farthest = 0;
  for (const SphereForm& f : bore.sphere_forms) farthest = std::max(farthest, std::fabs(f.residual));
  if (!(farthest > kFarDepths * std::max(context.criteria.u_depth, unit.step))) return;
  const std::vector<DeletedResidual> deleted = deleted_residuals(bore.spheres, fit_cone(bore.spheres));
  char text[240];
  if (bore.spheres.size() == 3) {
    double most = 0;
    for (const DeletedResidual& d : deleted) {
      if (std::fabs(d.residual) > most) most = std::fabs(d.residual);
    }
    std::snprintf(text, sizeof text,
                  "the three spheres do not lie on one cone (by %.4f %s at most): a fourth sphere would tell which "
                  "depth is mistyped",
                  most, unit.name);
    bore.warnings.emplace_back(text);
    return;
  }
  std::size_t named = deleted.size();
  for (std::size_t k = 0; k < deleted.size(); ++k) {
    if (std::isnan(deleted[k].standardized)) continue;
    if (named == deleted.size() || std::fabs(deleted[k].standardized) > std::fabs(deleted[named].standardized)) {
      named = k;
    }
  }
  if (named == deleted.size()) return;  // never: of four spheres or more some have others of two diameters
  const double d = deleted[named].residual;
  std::snprintf(text, sizeof text,
                "sphere %zu lies %.4f %s %s than the cone through the other spheres places it, far beyond the "
                "depths' uncertainty: is a reading mistyped?",
                named + 1, std::fabs(d), unit.name, d > 0 ? "deeper" : "higher");
  bore.warnings.emplace_back(text);
}

// Each sphere's diameter and depth in the order given: "D3 sphere 3", "H3
// depth to its top".
void text_readings(std::string& out, const Bore& bore, const Context& context) {
  out += '\n';
  for (std::size_t i = 0; i < bore.sphere_texts.size(); ++i) {
    char label[64];
    std::snprintf(label, sizeof label, i % 2 == 0 ? "D%zu sphere %zu" : "H%zu depth to its top", i / 2 + 1, i / 2 + 1);
    append_reading(out, label, bore.sphere_texts[i], context.unit, i < 4 && bore.row.was_defaulted(i));
  }
}

// Where each sphere lies off the fitted cone, the straightness of the wall,
// and how its angle changes toward the mouth.
void text_figures(std::string& out, const Bore& bore, const Context& context) {
  const char* unit = context.unit.name;
  const Form& form = bore.form;
  const double U = U_angle_change(bore, context);
  const char* shape = form_shape(form.angle_change_arcsec, U);
  append_format(out, "\nForm of the wall      %zu spheres, against the cone fitted through their centres\n",
                bore.spheres.size());
  out += "  sphere  diameter    depth       contact depth    residual   wall deviation\n";
  for (const std::size_t k : order_by_size(bore.spheres)) {  // by size, each numbered as given
    const SphereForm& f = bore.sphere_forms[k];
    append_format(out, "  %-7zu %-11s %-11s %13.4f %+11.6f %+16.7f\n", k + 1,
                  printable(bore.sphere_texts[2 * k], 11).c_str(), printable(bore.sphere_texts[2 * k + 1], 11).c_str(),
                  shown_zero(f.contact_depth, 4), shown_zero(f.residual, 6), shown_zero(f.wall_deviation, 7));
  }
  append_format(out,
                "  in %s; a residual is + where the sphere sits deeper than the cone places\n"
                "  it, a wall deviation + where the bore is wider than the cone\n",
                unit);
  append_format(out, "Straightness          %.7f %s, normal to the wall\n", shown_zero(form.straightness, 7), unit);
  if (shape == nullptr) {
    out += "Change toward mouth   not measured: it takes three different diameters\n";
    return;
  }
  append_format(out,
                "Change toward mouth   %s \u00b1 %.1f\" (k = %s) on the included angle: the two\n"
                "                      largest spheres' angle less the two smallest'\n",
                seconds(shown_zero(form.angle_change_arcsec, 1)).c_str(), U, plain(context.criteria.coverage).c_str());
  append_format(out, "Shape                 %s\n", shape);
}

void record_readings(std::string& out, const Bore& bore, const Context& context) {
  out += html::readings_table_head();
  for (std::size_t i = 0; i < bore.sphere_texts.size(); ++i) {
    const bool diameter = i % 2 == 0;
    const Sphere& sphere = bore.spheres[i / 2];
    const std::size_t k = i / 2 + 1;
    std::string label;
    if (diameter) {
      append_format(label, "D%zu, sphere %zu", k, k);
    } else {
      append_format(label, "H%zu, depth to its top", k);
    }
    out += html::reading_row(label, diameter ? sphere.d : sphere.h, bore.sphere_texts[i],
                             i < 4 && bore.row.was_defaulted(i), diameter, context);
  }
  out += html::kReadingsTableEnd;
}

void record_figure_rows(std::string&, const Bore&, const Context&) {}

// Where each sphere lies off the fitted cone, the straightness of the wall
// and how its angle changes toward the mouth.
void record_blocks(std::string& out, const Bore& bore, const Context& context) {
  using html::figure;
  using html::row;
  const Unit& unit = context.unit;
  const Form& form = bore.form;
  const double U = U_angle_change(bore, context);
  out += "<h3>Form of the wall</h3>\n<p>" + std::to_string(bore.spheres.size()) +
         " spheres, against the cone fitted through their centres; lengths in " + xml_escaped(unit.name) +
         ". A residual is + where the sphere sits deeper than the cone places it, a wall deviation + where the bore "
         "is wider than the cone.</p>\n"
         "<table>\n<thead><tr><th>Sphere</th><th>Diameter</th><th>Depth</th><th>Contact depth</th><th>Residual</th>"
         "<th>Wall deviation</th></tr></thead>\n<tbody>\n";
  for (const std::size_t k : order_by_size(bore.spheres)) {  // by size, each numbered as given
    const SphereForm& f = bore.sphere_forms[k];
    out += row(std::to_string(k + 1), figure(bore.spheres[k].d, bore.sphere_texts[2 * k]) +
                                          figure(bore.spheres[k].h, bore.sphere_texts[2 * k + 1]) +
                                          figure(f.contact_depth, fixed(shown_zero(f.contact_depth, 4), 4)) +
                                          figure(f.residual, fixed(shown_zero(f.residual, 6), 6, true)) +
                                          figure(f.wall_deviation, fixed(shown_zero(f.wall_deviation, 7), 7, true)));
  }
  const std::string u = std::string(" ") + unit.name;
  const double change = form.angle_change_arcsec;
  const char* shape = form_shape(change, U);
  out += "</tbody>\n</table>\n<table>\n<tbody>\n";
  out += row("Straightness, normal to the wall",
             figure(form.straightness, fixed(shown_zero(form.straightness, 7), 7) + u));
  if (shape == nullptr) {
    out += row("Change of the included angle toward the mouth",
               "<td>not measured: it takes three different diameters</td>");
  } else {
    out += row("Change of the included angle toward the mouth",
               "<td class=\"number\">" + html::datum(change, fixed(shown_zero(change, 1), 1, true) + "\u2033") +
                   " \u00b1 " + html::datum(U, fixed(U, 1) + "\u2033") + " (k = " + plain(context.criteria.coverage) +
                   ")</td>");
    out += row("Shape", "<td>" + xml_escaped(shape) + "</td>");
  }
  out += "</tbody>\n</table>\n";
}

}  // namespace

const Method kFittedCone{measured_with, takes,        figure,          warn,
                         text_readings, text_figures, record_readings, record_figure_rows,
                         record_blocks, section_svg};

}  // namespace taper
