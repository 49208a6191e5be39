#include "report/figures/batch.hpp"
#include "report/figures/capability.hpp"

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
  sum_u_ += bore.appraisal.u_half_angle;
  widens_ = widens_ || bore.report.widens;
  const Judgement& j = bore.appraisal.judgement;
  const auto gravity = [](Verdict v) { return v == Verdict::does_not_conform ? 2 : v == Verdict::in_doubt ? 1 : 0; };
  if (!j.reason.empty() && gravity(j.verdict) > gravity(decided_.verdict)) decided_ = j;
}

void Group::clear() {
  n_ = 0;
  id_.clear();
  first_.clear();
  count_ = 0;
  mean_ = squares_ = sum_u_ = 0;
  widens_ = false;
  decided_ = {};
}

double Group::s_included_angle() const {
  return n_ > 1 ? std::sqrt(squares_ / static_cast<double>(n_ - 1)) * kArcSecondsPerDegree : 0;
}

double Group::U_included_angle(const Context& context) const {
  // What repeating does not reduce, the mean u of one reading, and the
  // scatter of the mean, s / sqrt(n).
  const double n = static_cast<double>(n_);
  const double u_reading = 2 * sum_u_ / n, s = s_included_angle();
  return context.criteria.coverage * std::sqrt(u_reading * u_reading + s * s / n);
}

Judgement Group::judgement(const Context& context) const {
  const Criteria& c = context.criteria;
  if (c.standard == nullptr) return {};
  if (decided_.verdict != Verdict::none) return decided_;
  if (!c.has_tolerance) return {};
  return judge(deviation(context), U_included_angle(context), c.low, c.high);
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
