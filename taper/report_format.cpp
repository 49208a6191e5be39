/*
 * Writes one bore, or a group of readings of one bore, as text for people or as a CSV or JSON row,
 * appended to the caller's string. The rows come from one walk over the fields, for_each_field,
 * which hands them to a writer: for CSV, for its header, for JSON, or for gathering figures into a
 * Group. That shared order keeps the columns in line. A Group fills through add, and
 * for_each_group_field later replays the gathered fields as one row. Its statistics need at least
 * one add.
 */
#include "taper/report_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "taper/reading.hpp"
#include "taper/utf8.hpp"

namespace taper {

namespace {

// Appends printf-style text. Each format is a literal that the compiler
// checks against its arguments.
[[gnu::format(printf, 2, 3)]] void append_format(std::string& out, const char* format, ...) {
  char line[512];  // every format below holds at most two numbers of the report
  std::va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  if (static_cast<std::size_t>(length) < sizeof line) {
    out.append(line, static_cast<std::size_t>(length));
    return;
  }
  // A figure of hundreds of digits: format again at its length.
  const std::size_t start = out.size();
  // One byte more than the text, because vsnprintf also writes a NUL; the last resize drops it.
  // The first pass used up args, so it is started again.
  out.resize(start + static_cast<std::size_t>(length) + 1);
  va_start(args, format);
  std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, args);
  va_end(args);
  out.resize(start + static_cast<std::size_t>(length));
}

}  // namespace

// Tries more and more decimals until strtod reads the text back as x: 0.5 fails as "0" and stops
// at "0.5", while 2 stops at "2". This avoids trailing zeros and an exponent. A value that still
// differs at 15 decimals stays rounded there.
std::string plain(double x) {
  char text[64];
  for (int decimals = 0; decimals <= 15; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
    if (std::strtod(text, nullptr) == x) break;
  }
  return text;
}

namespace {

// A signed angle with one decimal and its mark: 12.34 becomes +12.3". Adding 0.0 turns -0.0 into
// 0.0, so that the low limit of a tolerance of 0 does not print with a minus sign.
std::string seconds(double arcsec) {
  char text[64];
  std::snprintf(text, sizeof text, "%+.1f\"", arcsec + 0.0);
  return text;
}

// Lists the nearest standards and stars those within the uncertainty; the footnote appears only
// when a row has a star. In millimetres a taper per foot is divided by 12, so 0.6 shows as 0.05,
// with one more decimal to make up for it.
void append_nearest_table(std::string& out, const Bore& bore, const Unit& unit) {
  const Report& r = bore.report;
  const char* first = r.near_match ? "\nNearest standard tapers"
                                   : "\nNo standard taper within 0.5 deg; the nearest are:\n                       ";
  if (unit.inch) {
    append_format(out, "%s       per foot      diff.  included angle        diff.\n", first);
  } else {
    append_format(out, "%s    on diameter      diff.  included angle        diff.\n", first);
  }
  bool any_within = false;
  for (int i = 0; i < kNearestCount; ++i) {
    const NearStandard& n = r.nearest[i];
    // In millimetres the standards are compared on diameter per unit of length.
    const double scale = unit.inch ? 1 : 1.0 / 12;
    append_format(out, unit.inch ? "  %-26s %9.5f %+10.5f %11.4f deg %+8.4f deg" : "  %-26s %9.6f %+10.6f %11.4f deg %+8.4f deg",
                  n.standard->name, n.standard->per_foot * scale, n.per_foot_difference * scale, n.included_angle,
                  n.included_angle_difference);
    const bool within = bore.appraisal.within_uncertainty[i];
    any_within = any_within || within;
    out += within ? " *\n" : "\n";
  }
  if (any_within) {
    append_format(out, "  * matches within the uncertainty (U = %.1f\" on the included angle)\n",
                  bore.appraisal.U_included_angle);
  }
}

// Puts a judgement already made into words and does not judge. The deviation, U and the limits are
// in seconds of arc and must be those the judgement was made from, or the sentence would
// contradict it.
void append_verdict(std::string& out, double deviation, double U, const Judgement& j, const Criteria& c) {
  switch (j.verdict) {
    case Verdict::none:
      return;
    case Verdict::conforms:
      append_format(out, "Verdict               conforms: %s \u00b1 %.1f\" lies within %s to %s\n", seconds(deviation).c_str(),
                    U, seconds(c.low).c_str(), seconds(c.high).c_str());
      return;
    // Comparing with the upper limit tells which one was passed: with limits of -30 and 30, a
    // deviation of -45 is not above 30, so the lower limit is named.
    case Verdict::does_not_conform:
      append_format(out, "Verdict               does not conform: %s \u00b1 %.1f\" lies beyond the %s limit %s\n",
                    seconds(deviation).c_str(), U, deviation > c.high ? "upper" : "lower",
                    seconds(deviation > c.high ? c.high : c.low).c_str());
      return;
    // The deviation may lie on either side of the limit in question and cannot tell which it is,
    // so the judgement carries the limit itself.
    case Verdict::in_doubt:
      append_format(out,
                    "Verdict               in doubt: %s \u00b1 %.1f\" straddles the %s limit %s;\n"
                    "                      U would have to shrink by %.1f\" to decide\n",
                    seconds(deviation).c_str(), U, j.upper ? "upper" : "lower", seconds(j.limit).c_str(), j.shrink);
      return;
  }
}

void append_uncertainty(std::string& out, const Bore& bore, const Context& context) {
  const Criteria& c = context.criteria;
  const Appraisal& a = bore.appraisal;
  const char* unit = context.unit.name;
  const std::string k = plain(c.coverage);
  out += "\nMeasurement uncertainty, by first-order propagation\n";
  append_format(out, "  u of one depth      %s %s%s; correlation of the two %s\n", plain(c.u_depth).c_str(), unit,
                c.u_depth_default ? " (default)" : "", plain(c.r_depth).c_str());
  append_format(out, "  u of one diameter   %s %s%s; correlation of the two %s\n", plain(c.u_diameter).c_str(), unit,
                c.u_diameter_default ? " (default)" : "", plain(c.r_diameter).c_str());
  // The half angle is negative for a bore that widens going in, so its magnitude is shown. The
  // figure after the plus-minus sign is k times u: 3.0" for k = 2 and u = 1.5". The last figure is
  // u in microradians, about 4.85 for each second of arc.
  append_format(out, "  Half angle          %.4f deg \u00b1 %.1f\" (k = %s); u = %.2f\" = %.2f \u00b5rad\n",
                std::fabs(bore.measurement.half_angle), c.coverage * a.u_half_angle, k.c_str(), a.u_half_angle,
                a.u_half_angle / kArcSecondsPerRadian * 1e6);
  append_format(out, "  Included angle      %.4f deg \u00b1 %.1f\" (k = %s)\n", bore.report.included_angle,
                a.U_included_angle, k.c_str());
  if (context.unit.inch) {
    append_format(out, "  Taper per foot      %.5f \u00b1 %.5f (k = %s)\n", bore.report.per_foot, 12 * a.U_per_unit,
                  k.c_str());
  } else {
    append_format(out, "  Taper on diameter   %.6f \u00b1 %.6f (k = %s)\n", bore.report.per_unit, a.U_per_unit,
                  k.c_str());
  }
  // NaN marks a budget without shares and is caught here, or the line would print nan as a
  // percentage.
  if (std::isnan(a.budget_depths)) {
    out += "  Budget of u\u00b2        none: the correlations cancel every reading's uncertainty\n";
  } else {
    append_format(out, "  Budget of u\u00b2        depths %.1f%%, sphere diameters %.1f%%\n", 100 * a.budget_depths,
                  100 * a.budget_diameters);
  }
}

void append_standard(std::string& out, const Bore& bore, const Context& context) {
  const Criteria& c = context.criteria;
  if (c.standard == nullptr) return;
  const Appraisal& a = bore.appraisal;
  const Unit& unit = context.unit;
  if (unit.inch) {
    append_format(out, "\nStandard              %s: %.4f deg included, %.5f per foot\n", c.standard->name,
                  a.standard_included_angle, c.standard->per_foot);
    append_format(out, "Deviation             %s = %+.2f \u00b5rad on the included angle,\n"
                       "                      %+.5f in per foot on the taper\n",
                  seconds(a.deviation).c_str(), a.deviation / kArcSecondsPerRadian * 1e6 + 0.0,
                  12 * a.per_unit_deviation + 0.0);
  } else {
    // The standard's taper is held per foot, and 12 divided by it gives the x of 1:x: 0.6 per foot
    // is 1:20.000.
    append_format(out, "\nStandard              %s: %.4f deg included, 1:%.3f on diameter\n", c.standard->name,
                  a.standard_included_angle, 12 / c.standard->per_foot);
    append_format(out, "Deviation             %s = %+.2f \u00b5rad on the included angle,\n"
                       "                      %+.6f on the taper on diameter\n",
                  seconds(a.deviation).c_str(), a.deviation / kArcSecondsPerRadian * 1e6 + 0.0,
                  a.per_unit_deviation + 0.0);
  }
  // NaN stands for no gauge line. The standard's gauge diameter is in inches and is converted to
  // the report's unit, so 1 in shows as 25.4 mm.
  if (!std::isnan(a.gauge_line_depth)) {
    const double gauge = c.standard->gauge_diameter * (unit.inch ? 1 : kMillimetresPerInch);
    append_format(out, "Gauge line            at depth %.4f %s%s, where the bore is %.4f %s across\n",
                  a.gauge_line_depth + 0.0, unit.name, a.gauge_line_depth < 0 ? " (above the face)" : "", gauge,
                  unit.name);
  }
  if (c.has_tolerance) {
    append_format(out, "Tolerance             %s to %s on the included angle\n", seconds(c.low).c_str(),
                  seconds(c.high).c_str());
    append_verdict(out, a.deviation, a.U_included_angle, a.judgement, c);
  }
}

void append_boolean(std::string& out, bool b) { out += b ? "true" : "false"; }

// The fields of a row in order, each written by the caller's writer:
// `none` stands for a figure that the bore does not have, `maybe` for one
// that is NaN when it has none.
template <typename Writer>
void for_each_field(const Bore& bore, const Context& context, Writer&& write) {
  const Unit& unit = context.unit;
  const Criteria& c = context.criteria;
  const Measurement& m = bore.measurement;
  const Report& r = bore.report;
  const Appraisal& a = bore.appraisal;
  // A parallel bore has an infinite x in 1:x, which a JSON number cannot hold, so that field goes
  // out as none.
  const bool parallel = r.per_unit == 0;
  const bool standard = c.standard != nullptr;
  // Every field makes its call for every bore, with none where there is no figure. Leaving one out
  // would shift the CSV columns after it and the slots that FigureWriter finds by position.
  write.text("id", bore.id);
  write.text("unit", unit.name);
  write.number("d1", bore.readings.small_diameter);
  write.number("h1", bore.readings.small_depth);
  write.number("d2", bore.readings.large_diameter);
  write.number("h2", bore.readings.large_depth);
  write.number("half_angle_deg", m.half_angle);
  write.number("included_angle_deg", m.included_angle);
  write.number("ratio", m.ratio);
  write.number("taper_per_unit", r.per_unit);
  parallel ? write.none("one_in") : write.number("one_in", r.one_in);
  unit.inch ? write.number("taper_per_foot", r.per_foot) : write.none("taper_per_foot");
  write.number("face_diameter", r.face_diameter);
  write.number("contact_depth_small", r.contact_depth_small);
  write.number("contact_depth_large", r.contact_depth_large);
  write.boolean("widens", r.widens);
  write.number("depth_sensitivity_arcsec", r.depth_seconds);
  write.number("diameter_sensitivity_arcsec", r.diameter_seconds);
  write.nearest(r.nearest, a.within_uncertainty);
  write.number("u_half_angle_arcsec", a.u_half_angle);
  write.number("U_included_angle_arcsec", a.U_included_angle);
  write.number("coverage", c.coverage);
  write.number("u_depth", c.u_depth);
  write.number("u_diameter", c.u_diameter);
  write.number("r_depth", c.r_depth);
  write.number("r_diameter", c.r_diameter);
  std::isnan(a.budget_depths) ? write.none("budget_depths") : write.number("budget_depths", a.budget_depths);
  std::isnan(a.budget_diameters) ? write.none("budget_diameters")
                                 : write.number("budget_diameters", a.budget_diameters);
  write.number("U_taper_per_unit", a.U_per_unit);
  standard ? write.text("standard", c.standard->name) : write.none("standard");
  standard ? write.number("standard_included_angle_deg", a.standard_included_angle)
           : write.none("standard_included_angle_deg");
  standard ? write.number("deviation_arcsec", a.deviation) : write.none("deviation_arcsec");
  std::isnan(a.gauge_line_depth) ? write.none("gauge_line_depth")
                                 : write.number("gauge_line_depth", a.gauge_line_depth);
  c.has_tolerance ? write.number("tolerance_low_arcsec", c.low) : write.none("tolerance_low_arcsec");
  c.has_tolerance ? write.number("tolerance_high_arcsec", c.high) : write.none("tolerance_high_arcsec");
  const char* verdict = verdict_name(a.judgement.verdict);
  verdict != nullptr ? write.text("verdict", verdict) : write.none("verdict");
}

// The comma goes before a field rather than after it, so an empty field still counts: a, none, b
// gives a,,b. The flag marks the start of the row, as the string may already hold earlier rows.
struct CsvWriter {
  std::string& out;
  bool first = true;
  void separate() {
    if (!first) out += ',';
    first = false;
  }
  void text(const char*, std::string_view value) {
    separate();
    append_csv_field(out, value);
  }
  void number(const char*, double value) {
    separate();
    append_number(out, value);
  }
  void none(const char*) { separate(); }
  void boolean(const char*, bool value) {
    separate();
    append_boolean(out, value);
  }
  // A CSV row holds just the closest standard, in two columns that HeaderWriter and
  // for_each_group_field must match. The difference goes from degrees to seconds of arc: 0.01 deg
  // is 36.
  void nearest(const NearStandard (&list)[kNearestCount], const bool (&)[kNearestCount]) {
    text("nearest", list[0].standard->name);
    number("nearest_difference_arcsec", list[0].included_angle_difference * 3600);
  }
};

// The CSV header: each field's name.
struct HeaderWriter {
  std::string& out;
  bool first = true;
  void name(const char* field) {
    if (!first) out += ',';
    first = false;
    out += field;
  }
  void text(const char* field, std::string_view) { name(field); }
  void number(const char* field, double) { name(field); }
  void none(const char* field) { name(field); }
  void boolean(const char* field, bool) { name(field); }
  void nearest(const NearStandard (&)[kNearestCount], const bool (&)[kNearestCount]) {
    name("nearest");
    name("nearest_difference_arcsec");
  }
};

// Tells from the last character written whether a comma is due: right after '{' it is not, which
// also serves the objects inside the nearest array. The caller must therefore write the opening
// brace before the first field. Names go out unescaped, so they must need no escaping.
struct JsonWriter {
  std::string& out;
  void key(std::string_view name) {
    if (out.back() != '{') out += ',';
    out += '"';
    out += name;
    out += "\":";
  }
  void text(const char* name, std::string_view value) {
    key(name);
    append_json_string(out, value);
  }
  void number(const char* name, double value) {
    key(name);
    append_number(out, value);
  }
  void none(const char* name) {
    key(name);
    out += "null";
  }
  void boolean(const char* name, bool value) {
    key(name);
    append_boolean(out, value);
  }
  void nearest(const NearStandard (&list)[kNearestCount], const bool (&within)[kNearestCount]) {
    key("nearest");
    out += '[';
    for (int i = 0; i < kNearestCount; ++i) {
      if (i > 0) out += ',';
      out += '{';
      text("name", list[i].standard->name);
      number("included_angle_deg", list[i].included_angle);
      number("difference_arcsec", list[i].included_angle_difference * 3600);
      boolean("within_uncertainty", within[i]);
      out += '}';
    }
    out += ']';
  }
};

// Records a row's numeric figures into a group, in the row's order; every
// other field keeps its place, so that a group's CSV row lines up.
}  // namespace

// Made afresh for each row, with next starting at the first slot, while the figures and their
// count belong to the Group and last. Later rows find their slots by position alone, so the order
// of calls must be the same for every row.
struct FigureWriter {
  std::array<Group::Figure, Group::kMaxFigures>& figures;
  std::size_t& count;
  std::size_t next = 0;
  void place(const char* name, Group::Kind kind, double value, bool has) {
    if (next == figures.size()) return;  // never: the tests hold every field of a row
    // The first row after a clear creates the slots. Overwriting whatever was there is what lets
    // Group::clear reset just the count.
    if (next == count) figures[count++] = {name, kind, 0, 0, 0};
    Group::Figure& f = figures[next++];
    if (has) {
      // Equal readings keep their value: a sum would add its rounding.
      if (f.count == 0) f.first = value;
      // NaN differs from every value, itself included, so once two readings differ the field stays
      // NaN: 5, 5 leaves 5, but 5, 6, 5 leaves NaN.
      if (value != f.first) f.first = std::numeric_limits<double>::quiet_NaN();
      f.sum += value;
      ++f.count;
    }
  }
  void text(const char* name, std::string_view) { place(name, Group::Kind::text, 0, false); }
  void number(const char* name, double value) { place(name, Group::Kind::figure, value, true); }
  void none(const char* name) { place(name, Group::Kind::figure, 0, false); }
  void boolean(const char* name, bool) { place(name, Group::Kind::other, 0, false); }
  void nearest(const NearStandard (&)[kNearestCount], const bool (&)[kNearestCount]) {
    place("nearest", Group::Kind::other, 0, false);
  }
};

namespace {

// A group's fields in a row's order: its id, unit, standard and verdict,
// the mean of each figure (none where no row has it) and the group's own
// expanded uncertainty. A flag or the nearest standards have no mean: a
// JSON object leaves them out, a CSV row leaves them empty.
template <typename Writer>
void for_each_group_field(const Group& group, const Context& context, Writer&& write, bool csv) {
  const Judgement judgement = group.judgement(context);
  const StandardTaper* standard = context.criteria.standard;
  for (const Group::Figure& f : group.figures()) {
    const std::string_view name = f.name;
    if (name == "id") continue;  // the caller writes it first
    // The fields known by name are handled before the kind is tested: a missing standard or
    // verdict was filed as a figure by none, and the group's U is computed for its mean instead of
    // averaged over the rows.
    if (name == "unit") {
      write.text(f.name, context.unit.name);
    } else if (name == "standard") {
      standard != nullptr ? write.text(f.name, standard->name) : write.none(f.name);
    } else if (name == "verdict") {
      judgement.verdict != Verdict::none ? write.text(f.name, verdict_name(judgement.verdict)) : write.none(f.name);
    } else if (name == "U_included_angle_arcsec") {
      write.number(f.name, group.U_included_angle(context));
    } else if (f.kind == Group::Kind::figure) {
      f.count > 0 ? write.number(f.name, f.mean()) : write.none(f.name);
    } else if (csv) {
      // The group has one slot for the nearest standards but a CSV row has two columns for them,
      // so two empty fields are written.
      name == "nearest" ? (write.none("nearest"), write.none("nearest_difference_arcsec")) : write.none(f.name);
    }
  }
}

}  // namespace

// Adds one reading; the group takes its id from the first and compares no ids itself. The mean and
// the sum of squared deviations of the included angle are updated by Welford's method, which keeps
// no list of readings. The squares need the step from before the mean moves and the difference
// from after it: with 3.000 and 3.002 deg the mean becomes 3.001 and the squares 0.002 * 0.001 =
// 0.000002.
void Group::add(const Bore& bore, const Context& context) {
  if (n_ == 0) id_ = bore.id;
  ++n_;
  for_each_field(bore, context, FigureWriter{figures_, count_});
  const double x = bore.report.included_angle;
  const double step = x - mean_;
  mean_ += step / static_cast<double>(n_);
  squares_ += step * (x - mean_);
  sum_u_ += bore.appraisal.u_half_angle;
}

// Readies the object for another group. The slots keep their old figures, but with the count at 0
// the next add overwrites each before using it.
void Group::clear() {
  n_ = 0;
  id_.clear();
  count_ = 0;
  mean_ = squares_ = sum_u_ = 0;
}

// The sample standard deviation, turned from degrees into seconds of arc. A single reading shows
// no scatter and would divide by n - 1 = 0, so it gives 0. For 3.000 and 3.002 deg it is
// sqrt(0.000002 / 1) = 0.001414 deg, or 5.1".
double Group::s_included_angle() const {
  return n_ > 1 ? std::sqrt(squares_ / static_cast<double>(n_ - 1)) * 3600 : 0;
}

double Group::U_included_angle(const Context& context) const {
  // What repeating does not reduce, the mean u of one reading, and the
  // scatter of the mean, s / sqrt(n).
  const double n = static_cast<double>(n_);
  // The 2 takes the half angle's u to the included angle. An empty group would divide 0 by 0. Two
  // readings with u = 1" each and s = 8" give sqrt(2 * 2 + 8 * 8 / 2) = 6", so U is 12" at k = 2.
  const double u_reading = 2 * sum_u_ / n, s = s_included_angle();
  return context.criteria.coverage * std::sqrt(u_reading * u_reading + s * s / n);
}

// Judges the group's mean, with the group's own U, instead of combining the verdicts of its rows.
// Without both a standard and a tolerance the result is an empty Judgement.
Judgement Group::judgement(const Context& context) const {
  const Criteria& c = context.criteria;
  if (c.standard == nullptr || !c.has_tolerance) return {};
  const double deviation = (mean_ - included_angle_of(c.standard->per_foot)) * 3600;
  return judge(deviation, U_included_angle(context), c.low, c.high);
}

void append_text_report(std::string& out, const Bore& bore, const Context& context) {
  const Report& r = bore.report;
  const Unit& unit = context.unit;
  out += '\n';
  if (r.widens) out += "The large sphere lies deeper: the bore widens going in.\n";
  if (r.per_unit == 0) {
    out += "Taper on diameter     0 per unit of length: a parallel bore\n";
  } else {
    append_format(out, "Taper on diameter     %.6f per unit of length = 1:%.3f\n", r.per_unit, r.one_in);
  }
  if (unit.inch) {
    append_format(out, "Taper per foot        %.4f (inches of diameter per foot, for inch readings)\n", r.per_foot);
  }
  // The padding keeps two digits for minutes and two before the point for seconds: 2 deg, 5
  // minutes and 3.2 seconds print as 2 deg 05' 03.2".
  append_format(out, "Included angle        %d deg %02d' %04.1f\"\n", r.degrees, r.minutes, r.seconds);
  append_format(out, "Diameter at depth 0   %.4f %s\n", r.face_diameter, unit.name);
  append_format(out, "Small sphere touches  the wall at depth %.4f %s\n", r.contact_depth_small, unit.name);
  append_format(out, "Large sphere touches  the wall at depth %.4f %s\n", r.contact_depth_large, unit.name);
  append_nearest_table(out, bore, unit);
  append_format(out, "\nAn error of %g %s in one reading moves the half angle by\n", unit.step, unit.name);
  append_format(out, "  one depth             %7.2f seconds of arc\n", r.depth_seconds);
  append_format(out, "  one sphere diameter   %7.2f seconds of arc\n", r.diameter_seconds);
  // Guards the division below when the depths have no effect on the angle.
  if (r.depth_seconds > 0) {
    append_format(out, "so the sphere diameters must be known %.1f times better than the depths.\n",
                  r.diameter_seconds / r.depth_seconds);
  }
  append_uncertainty(out, bore, context);
  append_standard(out, bore, context);
}

void append_csv_header(std::string& out, const Context& context) {
  // The names come from the rows' own field list, so they cannot drift apart.
  Bore any{};
  any.report.nearest[0].standard = any.report.nearest[1].standard = any.report.nearest[2].standard =
      &standard_tapers()[0];
  // HeaderWriter uses the names alone and writes one for none as for a value, so an empty bore
  // gives the same header as a measured one, whatever the context.
  for_each_field(any, context, HeaderWriter{out});
  out += ",group,n,s_included_angle_arcsec\n";
}

void append_csv_row(std::string& out, const Bore& bore, const Context& context) {
  for_each_field(bore, context, CsvWriter{out});
  // Fills the three columns that append_csv_header adds by hand: not a group, one reading, and no
  // scatter.
  out += ",false,1,\n";
}

void append_json_row(std::string& out, const Bore& bore, const Context& context) {
  out += '{';
  for_each_field(bore, context, JsonWriter{out});
  out += "}\n";
}

void append_text_group(std::string& out, const Group& group, const Context& context) {
  const Criteria& c = context.criteria;
  const double U = group.U_included_angle(context);
  // The id is the user's text, so it is escaped and cut to 200 bytes before a terminal shows it.
  // Escapes can make four characters of one byte, 800 in all, which append_format handles in its
  // second pass.
  append_format(out, "\nGroup %s: %zu readings of one bore\n", printable(group.id(), 200).c_str(), group.size());
  append_format(out, "Mean included angle   %.4f deg, s = %.1f\", U = %.1f\" (k = %s)\n", group.mean_included_angle(),
                group.s_included_angle(), U, plain(c.coverage).c_str());
  if (c.standard == nullptr) return;
  const double deviation = (group.mean_included_angle() - included_angle_of(c.standard->per_foot)) * 3600;
  append_format(out, "Deviation             %s from %s\n", seconds(deviation).c_str(), c.standard->name);
  append_verdict(out, deviation, U, group.judgement(context), c);
}

void append_csv_group(std::string& out, const Group& group, const Context& context) {
  // One writer serves the whole row and is passed on by reference, so its flag is already cleared
  // by the id and the next field gets its comma.
  CsvWriter csv{out};
  csv.text("id", group.id());
  for_each_group_field(group, context, csv, true);
  out += ",true,";
  out += std::to_string(group.size());
  out += ',';
  append_number(out, group.s_included_angle());
  out += '\n';
}

void append_json_group(std::string& out, const Group& group, const Context& context) {
  // The opening is written by hand and ends in a digit, so JsonWriter puts a comma before its
  // first key.
  out += "{\"group\":true,\"id\":";
  append_json_string(out, group.id());
  out += ",\"n\":";
  out += std::to_string(group.size());
  JsonWriter json{out};
  for_each_group_field(group, context, json, false);
  json.number("s_included_angle_arcsec", group.s_included_angle());
  out += "}\n";
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_length(text, i);
    const auto byte = static_cast<unsigned char>(text[i]);
    // One byte is replaced and the scan goes on at the next, so valid text after a bad byte is
    // kept.
    if (length == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD, in place of a byte that is not UTF-8
      ++i;
      continue;
    }
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20) {
      char escape[sizeof "\\u001f"];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  out += '"';
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles each quote
// inside: 3" bore becomes "3"" bore".
void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_number(std::string& out, double x) {
  char text[32];  // the longest shortest double is 24 characters: "-2.2250738585072014e-308"
  const auto [end, error] = std::to_chars(text, text + sizeof text, x);
  out.append(text, static_cast<std::size_t>(end - text));
}

}  // namespace taper
