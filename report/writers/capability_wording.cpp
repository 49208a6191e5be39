/*
 * Turns the results held by a tally, and the criteria they are judged by, into labelled lines of
 * text for a report. Each line carries its wording and, where there is one, the bare number behind
 * it. The process block and the Type-1 study block exclude each other: a context with a study gets
 * only the second, and a block that does not apply comes back empty. The statistics arrive ready
 * made, with NaN standing for a figure that could not be computed, and the code here picks the
 * words for it. append_lines then sets such lines out in two columns, while the table of tolerance
 * grades is built on its own.
 */
#include "report/writers/capability_wording.hpp"

#include <cmath>

#include "report/escape.hpp"
#include "report/figures/tally.hpp"
#include "report/figures/units.hpp"
#include "report/writers/writer.hpp"

namespace taper {

namespace {

// Only 1 takes the singular, so 0 gives "0 bores". The words may carry punctuation, as in "bores:
// ", to lead into a list.
std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// An index, or why it has none.
FigureLine index_line(const char* label, double value, const std::string& formula, const char* why_none) {
  // NaN is tested first, so that "nan" never reaches the text and the reason is shown in place of
  // the formula.
  if (std::isnan(value)) return {label, std::string("not computed: ") + why_none};
  return {label, fixed(value, 2) + " = " + formula, value};
}

// The process's indices, each with the sigma it uses.
void capability_lines(std::vector<FigureLine>& lines, const ProcessCapability& p, const Criteria& c) {
  if (!c.has_tolerance) {
    lines.push_back({"Cp, Cpk, Pp, Ppk", "not computed: no tolerance"});
    return;
  }
  // The caller has already returned for fewer than 2 bores, so a sigma of zero is the reason left
  // for an index that is NaN.
  const char* const kNoSpread = "no spread";
  lines.push_back(index_line("Cp", p.cp, "(HIGH - LOW) / (6 \u03c3 within)", kNoSpread));
  lines.push_back(index_line("Cpk", p.cpk, "min(HIGH - mean, mean - LOW) / (3 \u03c3 within)", kNoSpread));
  lines.push_back(index_line("Pp", p.pp, "(HIGH - LOW) / (6 \u03c3 overall)", kNoSpread));
  lines.push_back(index_line("Ppk", p.ppk, "min(HIGH - mean, mean - LOW) / (3 \u03c3 overall)", kNoSpread));
}

// The bores beyond the control limits, by id.
std::string beyond_text(const std::vector<std::string>& ids) {
  if (ids.empty()) return "none";
  std::string text = count_of(ids.size(), "bore: ", "bores: ");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ", ";
    text += ids[i];
  }
  return text;
}

// A standard uncertainty of one reading in the unit, and in millionths.
std::string u_text(double u, const Unit& unit) {
  std::string text;
  if (unit.inch) {
    // For example, 0.00002 in reads "u = 0.0000200 in (20.00 µin)", and 0.0005 mm reads "u =
    // 0.000500 mm (0.500 µm)".
    append_format(text, "u = %.7f in (%.2f \u00b5in)", u, u * 1e6);
  } else {
    append_format(text, "u = %.6f mm (%.3f \u00b5m)", u, u * 1e3);
  }
  return text;
}

}  // namespace

// Returns early as the data runs out: with no bores only the heading and the left-out count
// remain, with one bore the mean is added, and the sigmas, indices and limits need two. With
// count_only the ids beyond the limits are counted but not listed, and the line says "named
// below", so the caller has to print them after the block.
FigureBlock process_block(const Tally& tally, const Context& context, const Phrasing& ph, bool count_only) {
  const Criteria& c = context.criteria;
  if (context.study != nullptr || c.standard == nullptr) return {};
  const ProcessCapability p = tally.capability();
  FigureBlock b;
  b.heading = "Process capability over " + count_of(p.n, "bore", "bores") +
              ", one value per bore (a group's mean once), in file order";
  std::vector<FigureLine>& lines = b.lines;
  if (tally.left_out() > 0) {
    lines.push_back({"Left out", count_of(tally.left_out(), "bore that widens", "bores that widen") +
                                     " going in: no deviation from the standard"});
  }
  if (p.n == 0) return b;
  lines.push_back({"Mean deviation", seconds(p.mean, ph.second) + " from " + c.standard->name, p.mean});
  if (p.n < 2) {
    lines.push_back({"Not computed", "the spread needs 2 bores or more"});
    return b;
  }
  // Works back from sigma to the mean moving range: a sigma within of 2.00 gives 2.00 x 1.128379 =
  // 2.26. The line below spells d2 out as text, so it has to change along with kD2.
  const double moving_range = p.sigma_within * kD2;
  lines.push_back({"\u03c3 within",
                   fixed(p.sigma_within, 2) + ph.second + " = MR\u0304 / d2, MR\u0304 = " + fixed(moving_range, 2) +
                       ph.second + " the mean moving range, d2 = 1.128379",
                   p.sigma_within});
  lines.push_back({"\u03c3 overall", fixed(p.sigma_overall, 2) + ph.second + ", the sample standard deviation (n - 1)",
                   p.sigma_overall});
  capability_lines(lines, p, c);
  lines.push_back({"Upper control limit", seconds(p.ucl, ph.second) + " = mean + 3 \u03c3 within", p.ucl});
  lines.push_back({"Lower control limit", seconds(p.lcl, ph.second) + " = mean - 3 \u03c3 within", p.lcl});
  // Walks the ids one at a time, holding a single string instead of the whole list. The restart
  // comes first so that the count does not hang on an earlier walk. A tally that keeps no ids gets
  // no line at all, since "none" would be a claim it cannot support.
  if (tally.keeps_ids() && count_only) {
    std::size_t n = 0;
    tally.restart_beyond();
    for (std::string id; tally.next_beyond(p, id);) ++n;
    lines.push_back(
        {"Beyond the limits", n == 0 ? std::string("none") : count_of(n, "bore", "bores") + ", named below"});
  } else if (tally.keeps_ids()) {
    lines.push_back({"Beyond the limits", beyond_text(tally.beyond_limits(p))});
  }
  if (p.indicative) lines.push_back({"Note", "fewer than 25 bores: indicative only"});
  return b;
}

FigureBlock study_block(const Tally& tally, const Context& context, const Phrasing& ph) {
  if (context.study == nullptr) return {};
  const Study& study = *context.study;
  const Criteria& c = context.criteria;
  const Type1Result r = tally.study();
  FigureBlock b;
  b.heading = "Type-1 study of a master, " + count_of(r.n, "reading", "readings") + " (every row, whatever its id)";
  std::vector<FigureLine>& lines = b.lines;
  lines.push_back(
      {"Reference", fixed(study.reference_deg, 6) + " deg, the master's included angle", study.reference_deg});
  // Without readings there is no mean or bias to show, and s needs two because it divides by n -
  // 1.
  if (r.n > 0) {
    lines.push_back({"Mean", fixed(r.mean_deg, 6) + " deg", r.mean_deg});
    lines.push_back({"Bias", fixed(r.bias, 2, true) + ph.second + " = mean - reference", r.bias});
  }
  if (r.n > 1) lines.push_back({"s", fixed(r.s, 2) + ph.second + " (n - 1)", r.s});
  for (FigureLine& line : grade_lines(c, context.unit, ph)) lines.push_back(line);
  // The limits are read without a look at has_tolerance, so a study has to come with a tolerance.
  // Limits of -15 and +15 give T = 30.0.
  const double T = c.high - c.low;
  lines.push_back({"Tolerance width T", fixed(T, 1) + ph.second + ", of " + tolerance_text(c, ph), T});
  lines.push_back(
      {"Conventions", "share K = " + plain(study.share) + " of T, spread L = " + plain(study.spread) + " s"});
  // Chosen in advance but shown only if an index is NaN. With two readings or more, the cause left
  // is an s of zero, which both formulas divide by.
  const char* why_none = r.n < 2 ? "2 readings or more are needed" : "s is 0, the readings do not vary";
  lines.push_back(index_line("Cg", r.cg, "K T / (L s)", why_none));
  lines.push_back(index_line("Cgk", r.cgk, "(K/2 T - |bias|) / (L/2 s)", why_none));
  lines.push_back({"Result", r.capable ? "capable: Cg and Cgk are both at least 1.33"
                                       : "not capable: Cg and Cgk must both be at least 1.33"});
  if (r.few) lines.push_back({"Note", "fewer than 25 readings: 25 or more are expected"});
  return b;
}

// Grade 0 means the tolerance was not given by grade, and adds no lines.
std::vector<FigureLine> grade_lines(const Criteria& c, const Unit& unit, const Phrasing& ph) {
  const GradedTolerance& g = c.grade;
  if (g.grade == 0) return {};
  // Microradians to radians to seconds of arc: 100 µrad is 20.6 seconds.
  const double at = g.at_alpha_urad * kRadiansPerMicroradian * kArcSecondsPerRadian;
  std::string band;
  // Band k runs from edge k to edge k + 1, so kBandEdges holds one more entry than there are
  // bands. A length on a shared edge belongs to the lower band, hence "over" for all but the
  // first.
  append_format(band, "%s %g to %g mm", g.band == 0 ? "from" : "over", kBandEdges[g.band], kBandEdges[g.band + 1]);
  std::string length = plain(g.cone_length) + " " + unit.name;
  // The bands are in millimetres, so an inch length is also shown converted: 2 in = 50.80 mm.
  if (unit.inch) length += " = " + fixed(g.cone_length_mm, 2) + " mm";
  return {{"Tolerance grade",
           grade_name(g) + ": AT\u03b1 = " + general(g.at_alpha_urad) + " \u00b5rad = " + fixed(at, 1) + ph.second +
               " for a cone length " + band,
           g.at_alpha_urad},
          {"Cone length", length, g.cone_length}};
}

// A NaN ends or redirects the advice at each stage. By the printed formula, a tolerance 30 wide
// with U = 3 gives 30 / 6 = 5.00, "4:1 or better", and U = 5 gives 3.00, "below 4:1".
std::vector<FigureLine> decision_lines(const DecisionRatio& d, const Context& context, const Phrasing& ph) {
  if (!d.judged) return {};
  if (std::isnan(d.tur)) return {{"Uncertainty ratio", "not computed: U is 0"}};
  std::vector<FigureLine> lines{{"Uncertainty ratio",
                                 fixed(d.tur, 2) + " = (HIGH - LOW) / 2U, the test uncertainty ratio: " +
                                     (d.tur >= kWantedRatio ? "4:1 or better" : "below 4:1"),
                                 d.tur}};
  if (std::isnan(d.U_wanted)) return lines;  // a group's: what would reach 4:1 is a reading's
  std::string wanted = "U at most " + fixed(d.U_wanted, 1) + ph.second;
  if (d.depths_too_large) wanted += "; the depths alone give U = " + fixed(d.U_depths, 1) + ph.second;
  lines.push_back({"To reach 4:1", wanted, d.U_wanted});
  // Better spheres help only while the depths alone leave room under the wanted U. Once they do
  // not, the advice turns to the depths, and a NaN there means that even perfect spheres would not
  // be enough.
  if (!d.depths_too_large) {
    lines.push_back(
        {"Sphere diameters", "known to " + u_text(d.u_diameter, context.unit) + ", with today's depths", d.u_diameter});
  } else if (std::isnan(d.u_depth)) {
    lines.push_back({"Depths", "no uncertainty of the depths reaches it"});
  } else {
    lines.push_back({"Depths", "known to " + u_text(d.u_depth, context.unit) + ", with perfect spheres", d.u_depth});
  }
  return lines;
}

void append_lines(std::string& out, const std::vector<FigureLine>& lines) {
  for (const FigureLine& line : lines) {
    std::size_t columns = 0;  // characters, not bytes: a label may hold a sigma
    // UTF-8 continuation bytes have 10 as their top bits and are not counted: "σ within" is 9
    // bytes but 8 characters, so it gets 14 spaces. Padding by bytes would shift the second
    // column.
    for (const char ch : line.label) columns += (static_cast<unsigned char>(ch) & 0xc0) != 0x80;
    out += line.label;
    // A label of 22 characters or more still gets one space, so it never runs into its text.
    out.append(columns < 22 ? 22 - columns : 1, ' ');
    out += printable(line.shown, std::string::npos) + "\n";
  }
}

std::string tolerance_grades_table() {
  std::string out =
      "Cone-angle tolerances AT\u03b1 in \u00b5rad on the included angle, by grade and cone length:\n"
      "ISO 1947's progression, 50 \u00b5rad x 10^(0.2 (g - 1) - 0.1 k) for grade g in band k,\n"
      "rounded to the R10 preferred numbers. Check them against your copy of the standard.\n\n"
      "Cone length, mm";
  // Headings and values share a width of 6, and the band column's 15 is the length of "Cone
  // length, mm"; change them together or the columns drift apart.
  for (int g = kFirstGrade; g <= kLastGrade; ++g) append_format(out, "%6s", ("AT" + std::to_string(g)).c_str());
  out += '\n';
  for (int k = 0; k < kBands; ++k) {
    std::string band;
    append_format(band, "%s %g to %g", k == 0 ? "from" : "over", kBandEdges[k], kBandEdges[k + 1]);
    append_format(out, "%-15s", band.c_str());
    // By the progression stated above, grade 6 in band 0 is 50 x 10^1 = 500, and in band 1 it is
    // 50 x 10^0.9 = 397, rounded to 400.
    for (int g = kFirstGrade; g <= kLastGrade; ++g) append_format(out, "%6g", at_alpha_urad(g, k));
    out += '\n';
  }
  out +=
      "\n1 \u00b5rad = 0.206265\" of arc. --tolerance=ATg applies \u00b1AT\u03b1/2, ATg+ 0 to +AT\u03b1,\n"
      "ATg- -AT\u03b1 to 0, for the cone length given with --cone-length.\n";
  return out;
}

}  // namespace taper
