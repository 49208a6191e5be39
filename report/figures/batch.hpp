// A batch above its bores: the rows of one bore, and the value a batch
// counts of each. Pure, like the figures, but above the machine schema,
// whose fields a group sums.
#ifndef REPORT_FIGURES_BATCH_HPP
#define REPORT_FIGURES_BATCH_HPP

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/figures/bore.hpp"

namespace taper {

// The rows of one bore of a batch, as the run alone decides them: one row,
// or consecutive rows with one id, repeated readings reported by the mean
// of each figure (in a study every row is a bore of its own, a reading of
// the master). Holds one group at a time.
class Group {
 public:
  void add(const Bore& bore, const Context& context);
  void clear();
  std::size_t size() const { return n_; }
  const std::string& id() const { return id_; }
  // Its first row, whole, with its own copy of the row's texts; and where
  // its last row is.
  const Bore& first() const { return first_.bore(); }
  std::size_t last_line() const { return last_line_; }

  // Of the included angle: the mean, degrees; the experimental standard
  // deviation s, seconds of arc; and the expanded uncertainty of the mean,
  // k sqrt((2 u_fixed)^2 + max(s, 2 u_varying)^2 / n), seconds of arc, with
  // the rows' mean u_fixed and u_varying of the half angle: the sphere
  // diameters' part, which repeating does not reduce, counts once, and the
  // scatter never below what the depths' uncertainty allows.
  double mean_included_angle() const { return mean_; }
  double s_included_angle() const;
  double U_included_angle(const Context& context) const;

  // A row that lies farther than kGrossU of its own expanded uncertainties
  // of the included angle from the median of the group's other rows: more
  // likely mistyped than measured. Of a group of two, where neither can be
  // told, the two rows as one, by their difference. A row of no stated
  // uncertainty (U = 0) is none.
  static constexpr double kGrossU = 5;
  struct GrossReading {
    std::size_t line;
    std::size_t other_line;  // of a group of two, the other row's; else 0
    double distance;         // seconds of arc: from the median of the others, or the two rows' difference
  };
  // In the rows' order; empty when none is gross.
  const std::vector<GrossReading>& gross_readings() const;
  // The mean's deviation from the standard, seconds of arc; 0 without one,
  // NaN when a row widens going in.
  double deviation(const Context& context) const;
  // The verdict on the mean, with the group's uncertainty; a group with a
  // row whose readings decide its verdict (it widens, or cannot be what was
  // meant) has that verdict.
  Judgement judgement(const Context& context) const;
  // The test uncertainty ratio of the mean, with the group's U; none without
  // a tolerance or when a row widens. What would reach 4:1 is a reading's.
  DecisionRatio decision(const Context& context) const;

  enum class Kind { figure, text, other };  // a number (or none), a text, a flag or a list
  struct Figure {
    const char* name;
    Kind kind;
    double sum;
    std::size_t count;  // the rows that have the figure
    double first;       // their common value, or NaN once two differ
    double mean() const { return std::isnan(first) ? sum / static_cast<double>(count) : first; }
  };
  // Of a group of two rows or more.
  std::span<const Figure> figures() const { return {figures_.data(), count_}; }
  // Room for every field of a row.
  static constexpr std::size_t kMaxFigures = 64;

 private:
  std::string id_;
  std::size_t n_ = 0;
  std::array<Figure, kMaxFigures> figures_{};  // every field of a row, in its order
  HeldBore first_;                             // the first row, summed when a second joins
  std::size_t last_line_ = 0;
  std::size_t count_ = 0;
  friend struct FieldMeans;
  double mean_ = 0, squares_ = 0;           // of the included angle, degrees, kept as Welford does
  double sum_fixed_ = 0, sum_varying_ = 0;  // of the rows' u_fixed and u_varying, seconds of arc
  bool widens_ = false;                     // a row widens going in
  // Each row's line, included angle (degrees) and U (seconds of arc), for
  // the gross readings, which are found once the group is whole.
  struct RowAngle {
    std::size_t line;
    double angle, U;
  };
  std::vector<RowAngle> rows_;
  mutable std::vector<GrossReading> gross_;
  mutable bool gross_found_ = false;
  // The verdict that a row's readings decide (a row that widens, or cannot
  // be what was meant), the first of the gravest: the group's too.
  Judgement decided_;
  std::size_t decided_line_ = 0;  // the row that decided it
};

// What a batch counts, charts and sums up of one bore: its value, the
// expanded uncertainty of that value, and its verdict. The value is the
// deviation from the standard, or in a study the deviation from the
// master's reference, both in seconds of arc; without either it is the
// included angle, in degrees (and so is U). NaN where there is no
// deviation: the bore widens going in.
struct BatchValue {
  double value, U;
  Verdict verdict;
};
// The value in seconds of arc: a deviation, from a standard or a reference.
inline bool batch_value_is_deviation(const Context& context) {
  return context.study != nullptr || context.criteria.standard != nullptr;
}
// Of one row, read on its own: a group's reading, or a bore of one row.
BatchValue batch_value(const Bore& bore, const Context& context);
// Of a bore: its one row's, or a group's mean's.
BatchValue batch_value(const Group& group, const Context& context);
// The verdict that a batch's record and chart show: none in a study, whose
// readings are of a master, not bores to judge, though a standard given
// beside it judges each in the text and the counts.
inline Verdict shown_verdict(const BatchValue& value, const Context& context) {
  return context.study != nullptr ? Verdict::none : value.verdict;
}

// The smallest, mean and largest included angle of a batch's bores.
struct Spread {
  std::size_t count = 0;
  double smallest = 0, largest = 0, sum = 0;
  void add(double x);
  double mean() const { return sum / static_cast<double>(count); }
};

}  // namespace taper

#endif  // REPORT_FIGURES_BATCH_HPP
