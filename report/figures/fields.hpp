// The machine schema: the fields of a bore's row in order, the same for
// CSV and JSON, and the fields of a group's row, the means of a bore's.
#ifndef REPORT_FIGURES_FIELDS_HPP
#define REPORT_FIGURES_FIELDS_HPP

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "report/figures/batch.hpp"
#include "report/figures/bore.hpp"
#include "report/record.hpp"

namespace taper {

// The names of the readings' texts as entered, in kReadingNames' order.
inline constexpr const char* kReadingTextNames[4] = {"d1_text", "h1_text", "d2_text", "h2_text"};

// The names of the readings that a row did not have entered, in order.
struct DefaultedNames {
  std::array<const char*, 4> names{};
  std::size_t count = 0;
  explicit DefaultedNames(const Row& row) {
    for (std::size_t i = 0; i < 4; ++i) {
      if (row.was_defaulted(i)) names[count++] = kReadingNames[i];
    }
  }
  std::span<const char* const> list() const { return {names.data(), count}; }
};

// Who measured, what, with what and when, as the command line gave them:
// the same on every row of a run, a group's too. The record's field that
// the machine formats name so, or nullptr.
inline const RecordField* machine_record_field(std::string_view key) {
  for (const RecordField& f : kRecordFields) {
    if ((f.shown & kInMachine) != 0 && key == f.key) return &f;
  }
  return nullptr;
}

// A record's field, none where it was not given or there is no record.
template <typename Visitor>
void write_record_field(const RecordField& f, const RecordHeader* record, Visitor&& write) {
  const char* value = record != nullptr ? record->*f.member : nullptr;
  value != nullptr ? write.text(f.key, value) : write.none(f.key);
}

// The column of a session's file that gives a record's field row by row:
// its time the date, and who measured with what; nullptr for the others,
// and where the row holds none.
inline const std::string_view* traced_value(const Row& row, const RecordField& f) {
  if (!row.traced) return nullptr;
  const std::string_view* value = f.member == &RecordHeader::given_date      ? &row.trace[kTime]
                                  : f.member == &RecordHeader::operator_name ? &row.trace[kOperator]
                                  : f.member == &RecordHeader::spheres_id    ? &row.trace[kSpheresId]
                                  : f.member == &RecordHeader::gauge_id      ? &row.trace[kGaugeId]
                                                                             : nullptr;
  return value != nullptr && !value->empty() ? value : nullptr;
}

// What a session's row says of itself, for the text and the record, each
// with its label: its time, who measured with what, and its remark; none of
// a row without those columns, or where the row holds none.
template <typename Function>
void for_each_traced(const Row& row, Function&& take) {
  for (const RecordField& f : kRecordFields) {
    if (const std::string_view* value = (f.shown & kInText) != 0 ? traced_value(row, f) : nullptr) {
      take(f.member == &RecordHeader::given_date ? "Measured" : f.label, *value);
    }
  }
  if (!row.trace[kRemark].empty()) take("Remark", row.trace[kRemark]);
}

// The form's fields of a CSV row: the spheres measured with and, of three
// or more, the straightness, the change of angle toward the mouth with its
// expanded uncertainty, and the shape they show. A JSON object has the
// spheres' list and the form instead.
inline constexpr const char* kFormFieldNames[5] = {"n_spheres", "straightness", "angle_change_arcsec",
                                                   "U_angle_change_arcsec", "shape"};

// A sphere as it is reported: its readings, where it touches the wall and,
// of three spheres or more, how far it lies off the fitted cone (NaN with
// two, which a cone always fits).
struct ReportedSphere {
  double d, h, contact_depth, residual, wall_deviation;
};

// Each sphere of the bore in the order given: two, or every one of three
// or more.
template <typename Function>
void for_each_sphere(const Bore& bore, Function&& take) {
  if (bore.spheres.empty()) {
    // As typed, each with its own contact depth: the report's are by size.
    const SphereReadings& in = bore.row.readings;
    const Report& r = bore.report;
    const double none = std::nan("");
    const bool large_first = in.large_diameter < in.small_diameter;
    take(ReportedSphere{in.small_diameter, in.small_depth, large_first ? r.contact_depth_large : r.contact_depth_small,
                        none, none});
    take(ReportedSphere{in.large_diameter, in.large_depth, large_first ? r.contact_depth_small : r.contact_depth_large,
                        none, none});
    return;
  }
  for (std::size_t k = 0; k < bore.spheres.size(); ++k) {
    const SphereForm& f = bore.sphere_forms[k];
    take(ReportedSphere{bore.spheres[k].d, bore.spheres[k].h, f.contact_depth, f.residual, f.wall_deviation});
  }
}

// The expanded uncertainty of the change of angle toward the mouth, seconds
// of arc.
inline double U_angle_change(const Bore& bore, const Context& context) {
  return context.criteria.coverage * bore.form.u_angle_change_arcsec;
}

// The form's figures after its count of spheres, the same in CSV and JSON:
// none of two spheres, and no change of angle, nor its U or shape, of fewer
// than three diameters.
template <typename Visitor>
void write_form_figures(const Bore& bore, const Context& context, Visitor& write) {
  const bool measured = !bore.spheres.empty();
  const double change = bore.form.angle_change_arcsec, U = U_angle_change(bore, context);
  const char* shape = measured ? form_shape(change, U) : nullptr;
  measured ? write.number("straightness", bore.form.straightness) : write.none("straightness");
  shape != nullptr ? write.number("angle_change_arcsec", change) : write.none("angle_change_arcsec");
  shape != nullptr ? write.number("U_angle_change_arcsec", U) : write.none("U_angle_change_arcsec");
  shape != nullptr ? write.text("shape", shape) : write.none("shape");
}

// What makes a row traceable, after its figures (so that the columns of
// the figures keep their places): the readings as entered, which of them
// were not entered, who measured what, when (a session's row says it of
// itself, else the command line says it of the run) and the row's remark.
template <typename Visitor>
void for_each_trace_field(const Bore& bore, const RecordHeader* record, Visitor&& write) {
  for (std::size_t i = 0; i < 4; ++i) write.text(kReadingTextNames[i], bore.row.texts[i]);
  write.name_list("defaulted", DefaultedNames(bore.row).list());
  for (const RecordField& f : kRecordFields) {
    if ((f.shown & kInMachine) == 0) continue;
    if (const std::string_view* value = traced_value(bore.row, f)) {
      write.text(f.key, *value);
    } else {
      write_record_field(f, record, write);
    }
  }
  const std::string_view remark = bore.row.trace[kRemark];
  remark.empty() ? write.none("remark") : write.text("remark", remark);
  bore.row.voided != 0 ? write.number("voided", static_cast<double>(bore.row.voided)) : write.none("voided");
}

// A row's readings and its figures: its id and unit, the readings, the
// angles and the taper, the geometry, the nearest standards, the size it is
// and its warnings.
template <typename Visitor>
void for_each_figure_field(const Bore& bore, const Context& context, Visitor&& write) {
  const Unit& unit = context.unit;
  const Measurement& m = bore.measurement;
  const Report& r = bore.report;
  write.text("id", bore.row.id);
  write.text("unit", unit.name);
  write.number("d1", bore.row.readings.small_diameter);
  write.number("h1", bore.row.readings.small_depth);
  write.number("d2", bore.row.readings.large_diameter);
  write.number("h2", bore.row.readings.large_depth);
  write.number("half_angle_deg", m.half_angle);
  write.number("included_angle_deg", m.included_angle);
  write.number("ratio", m.ratio);
  // The taper's figures carry the half angle's sign, as the angles do: a
  // bore that widens going in has a negative taper.
  const double sign = r.widens ? -1 : 1;
  write.number("taper_per_unit", sign * r.per_unit);
  r.per_unit == 0 ? write.none("one_in") : write.number("one_in", sign * r.one_in);  // parallel
  unit.inch ? write.number("taper_per_foot", sign * r.per_foot) : write.none("taper_per_foot");
  write.number("face_diameter", r.face_diameter);
  write.number("contact_depth_small", r.contact_depth_small);
  write.number("contact_depth_large", r.contact_depth_large);
  write.boolean("widens", r.widens);
  write.number("depth_sensitivity_arcsec", r.depth_seconds);
  write.number("diameter_sensitivity_arcsec", r.diameter_seconds);
  write.nearest(r.nearest, bore.appraisal.within_uncertainty);
  // The size the bore is, and what cannot be what the user meant.
  const Identification& id = bore.identification;
  id.size != nullptr ? write.text("identified", id.size->name) : write.none("identified");
  id.size != nullptr ? write.number("identified_gauge_line_depth", id.gauge_line_depth)
                     : write.none("identified_gauge_line_depth");
  write.list("warnings", std::span<const std::string>(bore.warnings));
}

// A row's uncertainty: u and U, what they were propagated from, and the
// budget.
template <typename Visitor>
void for_each_uncertainty_field(const Bore& bore, const Context& context, Visitor&& write) {
  const Criteria& c = context.criteria;
  const Appraisal& a = bore.appraisal;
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
  write.number("u_fixed_arcsec", a.u_fixed);
  write.number("u_varying_arcsec", a.u_varying);
  write.number("U_taper_per_unit", a.U_per_unit);
}

// A row against its standard and tolerance: the deviation, the gauge line,
// the tolerance, the decision and the verdict.
template <typename Visitor>
void for_each_judgement_field(const Bore& bore, const Context& context, Visitor&& write) {
  const Criteria& c = context.criteria;
  const Appraisal& a = bore.appraisal;
  const bool standard = c.standard != nullptr;
  standard ? write.text("standard", c.standard->name) : write.none("standard");
  standard ? write.number("standard_included_angle_deg", a.standard_included_angle)
           : write.none("standard_included_angle_deg");
  standard && !std::isnan(a.deviation) ? write.number("deviation_arcsec", a.deviation) : write.none("deviation_arcsec");
  std::isnan(a.gauge_line_depth) ? write.none("gauge_line_depth")
                                 : write.number("gauge_line_depth", a.gauge_line_depth);
  c.has_tolerance ? write.number("tolerance_low_arcsec", c.low) : write.none("tolerance_low_arcsec");
  c.has_tolerance ? write.number("tolerance_high_arcsec", c.high) : write.none("tolerance_high_arcsec");
  c.grade.grade > 0 ? write.text("tolerance_grade", grade_name(c.grade)) : write.none("tolerance_grade");
  c.grade.grade > 0 ? write.number("at_alpha_urad", c.grade.at_alpha_urad) : write.none("at_alpha_urad");
  const DecisionRatio& d = a.decision;
  std::isnan(d.tur) ? write.none("tur") : write.number("tur", d.tur);
  std::isnan(d.u_diameter) ? write.none("u_diameter_for_4_to_1") : write.number("u_diameter_for_4_to_1", d.u_diameter);
  std::isnan(d.u_depth) ? write.none("u_depth_for_4_to_1") : write.number("u_depth_for_4_to_1", d.u_depth);
  // A group's row leaves the verdict to its group.
  const char* verdict = verdict_name(bore.verdict());
  verdict != nullptr ? write.text("verdict", verdict) : write.none("verdict");
}

// The fields of a row in order, each handed to the caller's visitor by its
// kind: text, number, boolean, a list of texts, a list of names, the
// nearest standards, or none for a figure that the bore does not have. The
// record's fields are none without a record.
template <typename Visitor>
void for_each_field(const Bore& bore, const Context& context, const RecordHeader* record, Visitor&& write) {
  for_each_figure_field(bore, context, write);
  for_each_uncertainty_field(bore, context, write);
  for_each_judgement_field(bore, context, write);
  for_each_trace_field(bore, record, write);
  write.form(bore, context);
}

// A group's fields in a row's order: its id, unit, standard and verdict,
// the record's fields, the mean of each figure (none where no row has it)
// and the group's own expanded uncertainty and test uncertainty ratio (what
// would reach 4:1 is left to a single reading's row). A reading's text, a
// flag, a list or the nearest standards have no mean: a JSON object leaves
// them out, a CSV row leaves them empty.
template <typename Visitor>
void for_each_group_field(const Group& group, const Context& context, const RecordHeader& record, Visitor&& write,
                          bool csv) {
  const Judgement judgement = group.judgement(context);
  const StandardTaper* standard = context.criteria.standard;
  for (const Group::Figure& f : group.figures()) {
    const std::string_view name = f.name;
    if (name == "id") continue;  // the caller writes it first
    if (name == "unit") {
      write.text(f.name, context.unit.name);
    } else if (const RecordField* record_field = machine_record_field(name)) {
      write_record_field(*record_field, &record, write);
    } else if (name == "standard") {
      standard != nullptr ? write.text(f.name, standard->name) : write.none(f.name);
    } else if (name == "verdict") {
      judgement.verdict != Verdict::none ? write.text(f.name, verdict_name(judgement.verdict)) : write.none(f.name);
      // NOLINTNEXTLINE(bugprone-branch-clone): each field that has none says why
    } else if (name == "deviation_arcsec" && std::isnan(group.deviation(context))) {
      write.none(f.name);  // a row widens going in
    } else if (name == "U_included_angle_arcsec") {
      write.number(f.name, group.U_included_angle(context));
    } else if (name == "tolerance_grade") {
      context.criteria.grade.grade > 0 ? write.text(f.name, grade_name(context.criteria.grade)) : write.none(f.name);
    } else if (name == "tur") {
      const double tur = group.decision(context).tur;
      std::isnan(tur) ? write.none(f.name) : write.number(f.name, tur);
    } else if (name == "u_diameter_for_4_to_1" || name == "u_depth_for_4_to_1") {
      write.none(f.name);
    } else if (f.kind == Group::Kind::figure) {
      f.count > 0 ? write.number(f.name, f.mean()) : write.none(f.name);
    } else if (csv && name == "nearest") {
      write.none("nearest");
      write.none("nearest_difference_arcsec");
    } else if (csv && name == "form") {
      for (const char* field : kFormFieldNames) write.none(field);
    } else if (csv) {
      write.none(f.name);
    }
  }
}

}  // namespace taper

#endif  // REPORT_FIGURES_FIELDS_HPP
