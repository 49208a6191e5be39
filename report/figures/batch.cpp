#include "report/figures/batch.hpp"
#include "report/figures/capability.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "report/figures/fields.hpp"
#include "report/figures/units.hpp"

namespace taper {

// Records a row's numeric figures into a group, in the row's order; every
// other field keeps its place, so that a group's CSV row lines up.
struct FieldMeans {
  std::array<Group::Figure, Group::kMaxFigures>& figures;
  std::size_t& count;
  std::size_t next = 0;
  void place(const char* name, Group::Kind kind, double value, bool has) {
    if (next == figures.size()) return;  // never: the tests hold every field of a row
    if (next == count) figures[count++] = {name, kind, 0, 0, 0};
    Group::Figure& f = figures[next++];
    if (has) {
      // Equal readings keep their value: a sum would add its rounding.
      if (f.count == 0) f.first = value;
      if (value != f.first) f.first = std::numeric_limits<double>::quiet_NaN();
      f.sum += value;
      ++f.count;
    }
  }
  void text(const char* name, std::string_view) { place(name, Group::Kind::text, 0, false); }
  void number(const char* name, double value) { place(name, Group::Kind::figure, value, true); }
  void none(const char* name) { place(name, Group::Kind::figure, 0, false); }
  void boolean(const char* name, bool) { place(name, Group::Kind::other, 0, false); }
  void list(const char* name, std::span<const std::string>) { place(name, Group::Kind::other, 0, false); }
  void name_list(const char* name, std::span<const char* const>) { place(name, Group::Kind::other, 0, false); }
  void nearest(const NearStandard (&)[kNearestCount], const bool (&)[kNearestCount]) {
    place("nearest", Group::Kind::other, 0, false);
  }
  void form(const Bore&, const Context&) { place("form", Group::Kind::other, 0, false); }
};

void Group::add(const Bore& bore, const Context& context) {
  // A group's fields are summed once a second row joins it: most bores are
  // one row, whose group row is never written.
  if (n_ == 0) {
    id_ = bore.row.id;
    first_.hold(bore);
  } else {
    // The record's fields are the run's, not summed.
    if (n_ == 1) for_each_field(first_.bore(), context, nullptr, FieldMeans{figures_, count_});
    for_each_field(bore, context, nullptr, FieldMeans{figures_, count_});
  }
  ++n_;
  last_line_ = bore.row.line;
  const double x = bore.report.included_angle;
  const double step = x - mean_;
  mean_ += step / static_cast<double>(n_);
  squares_ += step * (x - mean_);
  sum_fixed_ += bore.appraisal.u_fixed;
  sum_varying_ += bore.appraisal.u_varying;
  rows_.push_back({bore.row.line, x, bore.appraisal.U_included_angle});
  gross_found_ = false;
  widens_ = widens_ || bore.report.widens;
  const Judgement& j = bore.appraisal.judgement;
  const auto gravity = [](Verdict v) { return v == Verdict::does_not_conform ? 2 : v == Verdict::in_doubt ? 1 : 0; };
  if (!j.reason.empty() && gravity(j.verdict) > gravity(decided_.verdict)) {
    decided_ = j;
    decided_line_ = bore.row.line;
  }
}

void Group::clear() {
  n_ = 0;
  id_.clear();
  first_.clear();
  count_ = 0;
  mean_ = squares_ = sum_fixed_ = sum_varying_ = 0;
  widens_ = false;
  rows_.clear();
  gross_.clear();
  gross_found_ = false;
  decided_ = {};
  decided_line_ = 0;
}

double Group::s_included_angle() const {
  return n_ > 1 ? std::sqrt(squares_ / static_cast<double>(n_ - 1)) * kArcSecondsPerDegree : 0;
}

double Group::U_included_angle(const Context& context) const {
  // The sphere diameters' part, the same offset in every row, which
  // repeating does not reduce; and the scatter of the mean, s / sqrt(n),
  // which holds the depths' part, but never less than that part allows.
  const double n = static_cast<double>(n_);
  const double fixed = 2 * sum_fixed_ / n, varying = 2 * sum_varying_ / n;
  const double scatter = std::max(s_included_angle(), varying);
  return context.criteria.coverage * std::sqrt(fixed * fixed + scatter * scatter / n);
}

const std::vector<Group::GrossReading>& Group::gross_readings() const {
  if (gross_found_) return gross_;
  gross_found_ = true;
  gross_.clear();
  const std::size_t n = rows_.size();
  if (n == 2) {
    const double difference = std::fabs(rows_[0].angle - rows_[1].angle) * 3600;
    const double U = std::max(rows_[0].U, rows_[1].U);
    if (U > 0 && difference > kGrossU * U) {
      gross_.push_back({rows_[0].line, rows_[1].line, difference});
    }
    return gross_;
  }
  if (n < 3) return gross_;
  std::vector<double> sorted(n);
  for (std::size_t i = 0; i < n; ++i) sorted[i] = rows_[i].angle;
  std::sort(sorted.begin(), sorted.end());
  for (const RowAngle& r : rows_) {
    // The median of the others: the sorted angles without one of this
    // row's value. Of an even count, any value between the two middle ones
    // is a median, and the row's distance is from the nearer: else one
    // gross row of three would pull both others' medians away from them.
    const std::size_t at =
        static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), r.angle) - sorted.begin());
    const auto other = [&](std::size_t k) { return sorted[k < at ? k : k + 1]; };
    const std::size_t m = n - 1;
    const double low = other((m - 1) / 2), high = other(m / 2);
    const double distance = (r.angle < low ? low - r.angle : r.angle > high ? r.angle - high : 0) * 3600;
    if (r.U > 0 && distance > kGrossU * r.U) gross_.push_back({r.line, 0, distance});
  }
  return gross_;
}

Judgement Group::judgement(const Context& context) const {
  const Criteria& c = context.criteria;
  if (c.standard == nullptr) return {};
  // A mistyped reading moves the mean and s alike: such a group cannot be
  // shown to conform. Nor can its own readings decide the group's verdict,
  // as another size's would.
  const std::vector<GrossReading>& gross = gross_readings();
  const bool decided_by_gross = std::any_of(gross.begin(), gross.end(), [&](const GrossReading& g) {
    return g.line == decided_line_ || g.other_line == decided_line_;
  });
  // A row that widens is no size's artefact: its group does not conform.
  if (decided_.verdict != Verdict::none && (!decided_by_gross || widens_)) return decided_;
  if (!c.has_tolerance && !decided_by_gross) return {};
  Judgement j = c.has_tolerance ? judge(deviation(context), U_included_angle(context), c.low, c.high) : Judgement{};
  if (gross.empty() || j.verdict == Verdict::does_not_conform) return j;
  const GrossReading& g = gross.front();
  return {Verdict::in_doubt, false, 0, 0,
          g.other_line != 0 ? "its two readings, at lines " + std::to_string(g.line) + " and " +
                                  std::to_string(g.other_line) + ", lie far apart: is one of them mistyped?"
                            : "the reading at line " + std::to_string(g.line) +
                                  " lies far from the group's other readings: is it mistyped?"};
}

DecisionRatio Group::decision(const Context& context) const {
  const Criteria& c = context.criteria;
  DecisionRatio d;
  if (!c.has_tolerance || widens_) return d;
  d.judged = true;
  d.tur = test_uncertainty_ratio(c.low, c.high, U_included_angle(context));
  return d;
}

double Group::deviation(const Context& context) const {
  const StandardTaper* standard = context.criteria.standard;
  if (standard == nullptr) return 0;
  return widens_ ? std::numeric_limits<double>::quiet_NaN()
                 : (mean_ - included_angle_of(*standard)) * kArcSecondsPerDegree;
}

BatchValue batch_value(const Bore& bore, const Context& context) {
  const Appraisal& a = bore.appraisal;
  if (context.study != nullptr) {
    return {(bore.report.included_angle - context.study->reference_deg) * kArcSecondsPerDegree, a.U_included_angle,
            bore.verdict()};
  }
  if (context.criteria.standard != nullptr) return {a.deviation, a.U_included_angle, bore.verdict()};
  return {bore.report.included_angle, a.U_included_angle / kArcSecondsPerDegree, bore.verdict()};
}

BatchValue batch_value(const Group& group, const Context& context) {
  if (group.size() == 1) {
    BatchValue v = batch_value(group.first(), context);
    v.verdict = group.first().appraisal.judgement.verdict;  // the bore's own, though a held row waits as grouped
    return v;
  }
  const double U = group.U_included_angle(context);
  const Verdict verdict = group.judgement(context).verdict;
  // A study's rows are each a bore of their own: a group has a standard or none.
  if (context.criteria.standard != nullptr) return {group.deviation(context), U, verdict};
  return {group.mean_included_angle(), U / kArcSecondsPerDegree, verdict};
}

void Spread::add(double x) {
  if (count == 0 || x < smallest) smallest = x;
  if (count == 0 || x > largest) largest = x;
  sum += x;
  ++count;
}

}  // namespace taper
