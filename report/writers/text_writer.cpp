/*
 * Builds the plain-text report by appending to a string the caller passes in. TextWriter takes a
 * run's events in order: the record header first, then each bore through append_report, a group's
 * mean after its rows, and a batch's summary at the end. append_report writes the figures in a
 * fixed order, with uncertainty and then the standard last. A verdict comes from append_standard
 * for a row standing alone and from append_group for repeated readings, both through
 * append_verdict. The tally and the table of standards are plain functions outside the class, so
 * other code can call them without a writer.
 */
#include <cmath>
#include <cstdio>

#include "report/escape.hpp"
#include "report/figures/fields.hpp"
#include "report/figures/tally.hpp"
#include "report/figures/units.hpp"
#include "report/record.hpp"
#include "report/writers/capability_wording.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"
#include "taper/dialogue.hpp"

namespace taper {

namespace {

// Lists the kNearestCount closest standards with their differences from this bore, and stars those
// the measurement cannot tell apart from it.
void append_nearest_table(std::string& out, const Bore& bore, const Unit& unit) {
  const Report& r = bore.report;
  // The longer heading ends in a line break and padding as wide as the short heading, so the
  // column titles land in the same place either way.
  const char* first = r.near_match ? "\nNearest standard tapers"
                                   : "\nNo standard taper within 0.5 deg; the nearest are:\n                       ";
  if (unit.inch) {
    append_format(out, "%s       per foot      diff.  included angle        diff.\n", first);
  } else {
    append_format(out, "%s    on diameter      diff.  included angle        diff.\n", first);
  }
  // Remembers whether a row was starred, so that the footnote explaining the star appears only
  // when there is one to explain.
  bool any_within = false;
  for (int i = 0; i < kNearestCount; ++i) {
    const NearStandard& n = r.nearest[i];
    // In millimetres the standards are compared on diameter per unit of length.
    const double scale = unit.inch ? 1 : 1.0 / 12;
    // In millimetres a taper of 0.6 per foot becomes 0.6 / 12 = 0.05 on diameter. Values twelve
    // times smaller get six decimals instead of five; the angle columns are in degrees under both
    // units.
    append_format(
        out, unit.inch ? "  %-26s %9.5f %+10.5f %11.4f deg %+8.4f deg" : "  %-26s %9.6f %+10.6f %11.4f deg %+8.4f deg",
        n.standard->name, n.standard->per_foot * scale, n.per_foot_difference * scale, n.included_angle,
        n.included_angle_difference);
    // within_uncertainty runs parallel to r.nearest: index i must mean the same standard in both.
    const bool within = bore.appraisal.within_uncertainty[i];
    any_within = any_within || within;
    out += within ? " *\n" : "\n";
  }
  if (any_within) {
    append_format(out, "  * matches within the uncertainty (U = %.1f\" on the included angle)\n",
                  bore.appraisal.U_included_angle);
  }
}

// The size the bore is, by its angle and its diameter, and the warnings on
// its readings, after the nearest standards.
void append_identification(std::string& out, const Bore& bore, const Unit& unit) {
  const Identification& id = bore.identification;
  if (id.size != nullptr) {
    // Adding 0.0 turns a negative zero into plain zero, so a gauge line exactly at the face does
    // not print as -0.0000. The same addition below serves the same end.
    append_format(out, "\nIdentified as %s: gauge diameter %.4f %s at depth %.4f %s\n", id.size->name,
                  id.gauge_diameter, unit.name, id.gauge_line_depth + 0.0, unit.name);
  } else {
    append_format(out, "\nNo standard size fits: the bore's diameter at depth 0 is %.4f %s\n",
                  bore.report.face_diameter, unit.name);
  }
  // The indent of 9 is the width of "Warning: ", so continuation lines align under the text.
  for (const std::string& warning : bore.warnings) out += "Warning: " + wrapped(warning, 9) + "\n";
}

// The verdict's line, after its tolerance.
void append_verdict(std::string& out, double deviation, double U, const Judgement& j, const Criteria& c) {
  const char* name = verdict_name(j.verdict);
  // A verdict without a name gets no line at all, so callers need not test for one first.
  if (name == nullptr) return;
  const std::string verdict = std::string(name) + ": " + verdict_sentence(deviation, U, j, c, kPlainText);
  // A reason of its own is one long sentence; the others are set already.
  out += "Verdict               " + (!j.reason.empty() ? wrapped(verdict, 22) : verdict) + "\n";
}

// The deviation where the bore has none: it widens going in.
constexpr const char kNoDeviation[] = "Deviation             none: the bore widens going in\n";

void append_uncertainty(std::string& out, const Bore& bore, const Context& context) {
  const Criteria& c = context.criteria;
  const Appraisal& a = bore.appraisal;
  const char* unit = context.unit.name;
  const std::string k = plain(c.coverage);
  // An empty bore.spheres selects the wording for a pair of readings; otherwise the correlation
  // holds between any two of several.
  const char* pairs = bore.spheres.empty() ? "the two" : "any two";
  out += "\nMeasurement uncertainty, by first-order propagation\n";
  append_format(out, "  u of one depth      %s %s%s; correlation of %s %s\n", plain(c.u_depth).c_str(), unit,
                c.u_depth_default ? " (default)" : "", pairs, plain(c.r_depth).c_str());
  append_format(out, "  u of one diameter   %s %s%s; correlation of %s %s\n", plain(c.u_diameter).c_str(), unit,
                c.u_diameter_default ? " (default)" : "", pairs, plain(c.r_diameter).c_str());
  // u_half_angle is a standard uncertainty in seconds of arc, so it is multiplied by k here. With
  // u = 2" and k = 2 the line shows ± 4.0", u = 2.00" and 9.70 µrad. fabs shows the angle without
  // its sign.
  append_format(out, "  Half angle          %.4f deg \u00b1 %.1f\" (k = %s); u = %.2f\" = %.2f \u00b5rad\n",
                std::fabs(bore.measurement.half_angle), c.coverage * a.u_half_angle, k.c_str(), a.u_half_angle,
                a.u_half_angle / kArcSecondsPerRadian * kMicroradiansPerRadian);
  // Unlike u_half_angle, the U_ figures already include the coverage factor; multiplying them by k
  // again would count it twice.
  append_format(out, "  Included angle      %.4f deg \u00b1 %.1f\" (k = %s)\n", bore.report.included_angle,
                a.U_included_angle, k.c_str());
  if (context.unit.inch) {
    // U_per_unit is per unit of length, so a foot takes 12 of it: 0.0001 shows as 0.00120.
    append_format(out, "  Taper per foot      %.5f \u00b1 %.5f (k = %s)\n", bore.report.per_foot, 12 * a.U_per_unit,
                  k.c_str());
  } else {
    append_format(out, "  Taper on diameter   %.6f \u00b1 %.6f (k = %s)\n", bore.report.per_unit, a.U_per_unit,
                  k.c_str());
  }
  // The range test comes first, and NaN in budget_depths then marks a budget with nothing to share
  // out. Only past both tests are the shares printed, as fractions turned to percent: 0.8 shows as
  // 80.0%.
  if (a.u_beyond_range) {
    out += "  Budget of u\u00b2        none: the uncertainty is beyond the range of numbers\n";
  } else if (std::isnan(a.budget_depths)) {
    out += "  Budget of u\u00b2        none: the correlations cancel every reading's uncertainty\n";
  } else {
    append_format(out, "  Budget of u\u00b2        depths %.1f%%, sphere diameters %.1f%%\n", 100 * a.budget_depths,
                  100 * a.budget_diameters);
    append_format(out, "  Fixed for the batch u = %.2f\" (the sphere diameters, shared by every bore)\n", a.u_fixed);
    append_format(out, "  Bore to bore        u = %.2f\" (the depths)\n", a.u_varying);
  }
}

void append_standard(std::string& out, const Bore& bore, const Context& context) {
  const Criteria& c = context.criteria;
  // Without a standard there is nothing to deviate from, so the tolerance and verdict are left out
  // too.
  if (c.standard == nullptr) return;
  const Appraisal& a = bore.appraisal;
  const Unit& unit = context.unit;
  if (unit.inch) {
    append_format(out, "\nStandard              %s: %.4f deg included, %.5f per foot\n", c.standard->name,
                  a.standard_included_angle, c.standard->per_foot);
  } else {
    // The ratio is 12 over the taper per foot: 0.6 per foot gives 1:20.000.
    append_format(out, "\nStandard              %s: %.4f deg included, 1:%.3f on diameter\n", c.standard->name,
                  a.standard_included_angle, 12 / c.standard->per_foot);
  }
  // NaN stands for no deviation and must be caught before the figures are formatted.
  if (std::isnan(a.deviation)) {
    out += kNoDeviation;
  } else if (unit.inch) {
    // The deviation is held in seconds of arc and converted for the second figure: +10.0" is
    // +48.48 µrad.
    append_format(out,
                  "Deviation             %s = %+.2f \u00b5rad on the included angle,\n"
                  "                      %+.5f in per foot on the taper\n",
                  seconds(a.deviation).c_str(), a.deviation / kArcSecondsPerRadian * kMicroradiansPerRadian + 0.0,
                  12 * a.per_unit_deviation + 0.0);
  } else {
    append_format(out,
                  "Deviation             %s = %+.2f \u00b5rad on the included angle,\n"
                  "                      %+.6f on the taper on diameter\n",
                  seconds(a.deviation).c_str(), a.deviation / kArcSecondsPerRadian * kMicroradiansPerRadian + 0.0,
                  a.per_unit_deviation + 0.0);
  }
  // A NaN depth means there is no gauge line to place. A negative depth is a real result, lying
  // above the face, and is kept with a note.
  if (!std::isnan(a.gauge_line_depth)) {
    const double gauge = gauge_diameter(*c.standard, unit);
    append_format(out, "Gauge line            at depth %.4f %s%s, where the bore is %.4f %s across\n",
                  a.gauge_line_depth + 0.0, unit.name, a.gauge_line_depth < 0 ? " (above the face)" : "", gauge,
                  unit.name);
  }
  if (c.has_tolerance) {
    append_lines(out, grade_lines(c, unit, kPlainText));
    append_format(out, "Tolerance             %s to %s on the included angle\n", seconds(c.low).c_str(),
                  seconds(c.high).c_str());
    append_lines(out, decision_lines(a.decision, context, kPlainText));
  }
  if (!bore.grouped) append_verdict(out, a.deviation, a.U_included_angle, a.judgement, c);  // else the group's
}

// Who measured what, with what and when, as far as the command line says.
void append_record_header(std::string& out, const RecordHeader& h) {
  // The fields gather in a block of their own so that the blank line before them appears only when
  // at least one field is shown.
  std::string block;
  for (const RecordField& f : kRecordFields) {
    // Each table entry carries a pointer to a RecordHeader member, so the order and labels come
    // from kRecordFields. A null value means the field was not given.
    const char* value = h.*f.member;
    if ((f.shown & kInText) != 0 && value != nullptr) {
      append_format(block, "%-21s %s\n", f.label, printable(value, 200).c_str());
    }
  }
  if (!block.empty()) out += "\n" + block;
}

void append_report(std::string& out, const Bore& bore, const Context& context) {
  const Report& r = bore.report;
  const Unit& unit = context.unit;
  out += '\n';
  if (r.widens) out += "The large sphere lies deeper: the bore widens going in.\n";
  // An exactly zero taper has its own wording because no finite n makes 1:n describe a parallel
  // bore.
  if (r.per_unit == 0) {
    out += "Taper on diameter     0 per unit of length: a parallel bore\n";
  } else {
    append_format(out, "Taper on diameter     %.6f per unit of length = 1:%.3f\n", r.per_unit, r.one_in);
  }
  if (unit.inch) {
    append_format(out, "Taper per foot        %.4f (inches of diameter per foot, for inch readings)\n", r.per_foot);
  }
  // The seconds are padded to two digits before the point, so 5.3 shows as 05.3".
  append_format(out, "Included angle        %d deg %02d' %04.1f\"\n", r.degrees, r.minutes, r.seconds);
  append_format(out, "Diameter at depth 0   %.4f %s\n", r.face_diameter, unit.name);
  // The method adds its own figures here, between those common to every bore and the comparison
  // with standards.
  bore.method->text_figures(out, bore, context);
  append_nearest_table(out, bore, unit);
  append_identification(out, bore, unit);
  append_format(out, "\nAn error of %g %s in one reading moves the %s by\n", unit.step, unit.name,
                bore.spheres.empty() ? "half angle" : "fitted half angle at most");
  append_format(out, "  one depth             %7.2f seconds of arc\n", r.depth_seconds);
  append_format(out, "  one sphere diameter   %7.2f seconds of arc\n", r.diameter_seconds);
  // Guards the division below. With 2.00 seconds for a depth and 30.00 for a diameter, the line
  // says 15.0 times.
  if (r.depth_seconds > 0) {
    append_format(out, "so the sphere diameters must be known %.1f times better than the depths.\n",
                  r.diameter_seconds / r.depth_seconds);
  }
  append_uncertainty(out, bore, context);
  append_standard(out, bore, context);
}

void append_group(std::string& out, const Group& group, const Context& context) {
  const Criteria& c = context.criteria;
  const double U = group.U_included_angle(context);
  append_format(out, "\nGroup %s: %zu readings of one bore\n", printable(group.id(), 200).c_str(), group.size());
  append_format(out, "Mean included angle   %.4f deg, s = %.1f\", U = %.1f\" (k = %s)\n", group.mean_included_angle(),
                group.s_included_angle(), U, plain(c.coverage).c_str());
  // Without a standard a group still shows its mean, scatter and uncertainty, but nothing is
  // judged.
  if (c.standard == nullptr) return;
  const double deviation = group.deviation(context);
  if (std::isnan(deviation)) {
    out += kNoDeviation;
  } else {
    append_format(out, "Deviation             %s from %s\n", seconds(deviation).c_str(), c.standard->name);
  }
  // A group without a deviation still reaches this call, as its judgement may carry a reason of
  // its own. The decision lines follow the verdict here, whereas append_standard puts them before
  // it.
  append_verdict(out, deviation, U, group.judgement(context), c);
  append_lines(out, decision_lines(group.decision(context), context, kPlainText));
}

// An empty heading means there is no block, which lets end pass both the process and the study
// without testing either.
void append_block(std::string& out, const FigureBlock& block) {
  if (block.heading.empty()) return;
  out += "\n" + block.heading + "\n";
  append_lines(out, block.lines);
}

// The report as a reader reads it: who measured what, with what and when,
// as far as given; for each bore its readings as entered, taper's result
// lines and what follows them; in a batch each bore headed by its id and
// line, each group's mean and verdict after its rows (which have none of
// their own), and the batch's summary at the end.
class TextWriter final : public Writer {
 public:
  explicit TextWriter(const RunInfo& run) : run_(run) {}

  void begin(std::string& out) override { append_record_header(out, run_.record); }

  void bore(std::string& out, const Bore& bore) override {
    if (run_.batch) {
      out += "\nBore " + printable(bore.row.id, 200);
      out += " (line " + std::to_string(bore.row.line) + ")\n";
    }
    for_each_traced(bore.row, [&](const char* label, std::string_view value) {
      append_format(out, "%-21s %s\n", label, printable(value, 200).c_str());
    });
    bore.method->text_readings(out, bore, run_.context);
    out += result_lines(bore.measurement, run_.context.unit.ratio_unit).text;
    append_report(out, bore, run_.context);
  }

  void bore_end(std::string& out, const Group& group) override {
    // A group of one row adds nothing, since its mean would only repeat the angle already printed.
    if (group.size() > 1) append_group(out, group, run_.context);
  }

  void voided(std::string& out, const Bore& bore) override {
    out += '\n';
    out += voided_line(bore.row);
    out += '\n';
  }

  void end(std::string& out, const Tally& tally) override {
    if (!run_.batch) return;
    // The process or the study, then the counts: the counts close the report.
    append_block(out, process_block(tally, run_.context, kPlainText));
    append_block(out, study_block(tally, run_.context, kPlainText));
    append_format(out, "\nRows reported         %zu\n", tally.spread().count);
    append_tally(out, tally, run_.context.criteria);
  }

 private:
  // Held by reference, as are the context and record inside it, so the RunInfo must outlive the
  // writer.
  const RunInfo& run_;
};

}  // namespace

std::unique_ptr<Writer> make_text_writer(const RunInfo& run) { return std::make_unique<TextWriter>(run); }

void append_tally(std::string& out, const Tally& tally, const Criteria& criteria) {
  const Spread& spread = tally.spread();
  // With no rows there is no smallest, mean or largest to show.
  if (spread.count > 0) {
    append_format(out, "Included angle        smallest %.4f deg, mean %.4f deg, largest %.4f deg\n", spread.smallest,
                  spread.mean(), spread.largest);
  }
  // A study's tolerance, without a standard, judges no bore.
  if ((criteria.has_tolerance && criteria.standard != nullptr) || tally.judged() > 0) {
    // With both a tolerance and a standard the line appears even when every count is zero;
    // otherwise only when some bore was judged.
    append_format(out, "Verdicts              %zu conform, %zu do not conform, %zu in doubt\n",
                  tally.count(Verdict::conforms), tally.count(Verdict::does_not_conform),
                  tally.count(Verdict::in_doubt));
  }
}

std::string standards_table(const Unit& unit) {
  std::string out;
  append_format(out, "Standard                   per foot  included angle  ratio     gauge diameter\n");
  for (const StandardTaper& s : standard_tapers()) {
    char ratio[32];
    // The ratio is formatted apart so that "1:" and its number can be padded together as one
    // column.
    std::snprintf(ratio, sizeof ratio, "1:%.3f", 12 / s.per_foot);
    const double angle = included_angle_of(s.per_foot);
    // A gauge diameter of zero means the standard has none here, and the row ends at its ratio.
    if (s.gauge_diameter > 0) {
      append_format(out, "%-26s %8.5f %11.4f deg  %-9s %9.4f %s\n", s.name, s.per_foot, angle, ratio,
                    gauge_diameter(s, unit), unit.name);
    } else {
      append_format(out, "%-26s %8.5f %11.4f deg  %s\n", s.name, s.per_foot, angle, ratio);
    }
    // aliases must point to a string, empty when there are no other spellings, because its first
    // character is read without a null test.
    if (*s.aliases != '\0') append_format(out, "  also written %s\n", s.aliases);
  }
  out +=
      "\nNames match in any letter case, and spaces, hyphens and dots do not count:\n"
      "'mt-2', 'MT 2' and 'Morse2' all name Morse 2.\n";
  return out;
}

}  // namespace taper
