// Everything computed from a bore's readings, and from a batch of them:
// pure, without options or I/O.
#ifndef REPORT_FIGURES_BORE_HPP
#define REPORT_FIGURES_BORE_HPP

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include "report/figures/appraisal.hpp"
#include "report/figures/bore_values.hpp"
#include "report/figures/capability.hpp"
#include "report/figures/form.hpp"
#include "report/figures/geometry.hpp"
#include "report/figures/identification.hpp"
#include "report/figures/method.hpp"

namespace taper {

// Who and what the record is of, with what, and when.
struct RecordHeader {
  std::string date;                     // of the record, ISO 8601: --date, SOURCE_DATE_EPOCH or the run's
  const char* operator_name = nullptr;  // nullptr when not given
  const char* part = nullptr;           // nullptr when not given
  const char* given_date = nullptr;     // --date as given, or nullptr
  const char* customer = nullptr;       // whom the record is for
  const char* order = nullptr;          // the customer's order
  const char* drawing = nullptr;        // the part's drawing and its revision: "4711 rev C"
  const char* spheres_id = nullptr;     // the sphere pair measured with
  const char* gauge_id = nullptr;       // the depth gauge measured with
};

// What every bore of a run is measured in and held to, and whose record
// it goes into.
struct Context {
  const Unit& unit;
  const Criteria& criteria;
  const Study* study = nullptr;          // a type-1 study: every row is a reading of one master
  const RecordHeader* record = nullptr;  // nullptr: nobody, nothing, no date or instrument given
};

// The readings' names in the machine formats, in the order they are asked
// and written: the small sphere's diameter and depth, the large one's.
inline constexpr const char* kReadingNames[4] = {"d1", "h1", "d2", "h2"};

// One bore's readings as a source gives them.
struct Row {
  std::string_view id;  // the row's id, or its line number; "1" for a single bore
  std::size_t line;     // where the row starts in its file; 0 for a single bore
  // The two spheres' readings; of three or more, the smallest sphere's and
  // the largest's.
  SphereReadings readings;
  // Each of those readings as it was entered, blanks trimmed, in
  // kReadingNames' order; a reading that kept its default, as its prompt
  // showed it.
  std::array<std::string_view, 4> texts{};
  unsigned defaulted = 0;  // bit i: reading i of the prompts' order was not entered but kept its default
  bool was_defaulted(std::size_t i) const { return (defaulted >> i & 1u) != 0; }
  // With three spheres or more: every sphere in the order given, and the
  // texts of its diameter and depth; empty with two.
  std::span<const Sphere> spheres{};
  std::span<const std::string_view> sphere_texts{};
};

// One bore with everything that is reported of it: a core that every
// part of a batch reads, whatever way it was measured (its row's id and
// line, its angles, their uncertainty, its deviation, verdict and
// decision, its warnings), and what its way of measuring adds, reached
// through its method.
struct Bore {
  // The core.
  Row row;
  Measurement measurement;  // the half and the included angle, and the ratio, as taper prints them
  Report report;            // the bore's geometry, and report.failure where it has no figures
  Appraisal appraisal;      // u and U, the deviation, the verdict and the decision
  Identification identification;
  std::vector<std::string> warnings;  // readings that cannot be what the user meant
  const Method* method = nullptr;     // the way it was measured: its readings, figures, text, record and drawing
  // A row of a group of two or more repeated readings: the group, not the
  // row, is the bore that a verdict is given for.
  bool grouped = false;
  // The verdict reported for this row: none for a group's row.
  Verdict verdict() const { return grouped ? Verdict::none : appraisal.judgement.verdict; }

  // The fitted cone's own, of three spheres or more: each sphere in the
  // order given, its readings' texts (diameter, depth) and where it lies
  // off the cone, and the form of the wall; all empty with two spheres,
  // whose readings are the row's own. The row's spans are then left empty.
  std::vector<Sphere> spheres;
  std::vector<std::string> sphere_texts;
  std::vector<SphereForm> sphere_forms;
  Form form{};
  std::size_t sphere_count() const { return spheres.empty() ? 2 : spheres.size(); }
};

// A reported row kept past the source's next row: the pump's, whose output
// waits until the next row shows whether the two are one group, and a
// record's first row of a bore, whose block waits for the bore's end. It
// keeps its own copy of the row's texts, which the source reuses.
class HeldBore {
 public:
  HeldBore() = default;
  HeldBore(const HeldBore&) = delete;  // its bore's texts point into it
  HeldBore& operator=(const HeldBore&) = delete;
  void hold(const Bore& bore) {
    bore_ = bore;
    id_ = bore.row.id;
    bore_.row.id = id_;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      texts_[i] = bore.row.texts[i];
      bore_.row.texts[i] = texts_[i];
    }
    held_ = true;
  }
  bool empty() const { return !held_; }
  Bore& bore() { return bore_; }
  const Bore& bore() const { return bore_; }
  void clear() { held_ = false; }

 private:
  Bore bore_{};
  std::string id_;
  std::array<std::string, 4> texts_;
  bool held_ = false;
};

// Why the correlations of `criteria` are no covariance of the readings of
// that many spheres (a correlation below -1/(N - 1)), or "" when they are
// one: "--r-depth=-0.6 is no valid correlation between the depths of 3
// spheres: it must be at least -0.5".
std::string correlation_refusal(const Criteria& criteria, std::size_t spheres);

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
  // k sqrt((2 mean u)^2 + s^2 / n), seconds of arc.
  double mean_included_angle() const { return mean_; }
  double s_included_angle() const;
  double U_included_angle(const Context& context) const;
  // The mean's deviation from the standard, seconds of arc; 0 without one,
  // NaN when a row widens going in.
  double deviation(const Context& context) const;
  // The verdict on the mean, with the group's uncertainty; a group with a
  // row that widens does not conform.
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
  double mean_ = 0, squares_ = 0;  // of the included angle, degrees, kept as Welford does
  double sum_u_ = 0;               // of the rows' u of the half angle, seconds of arc
  bool widens_ = false;            // a row widens going in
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

// The smallest, mean and largest included angle of a batch's bores.
struct Spread {
  std::size_t count = 0;
  double smallest = 0, largest = 0, sum = 0;
  void add(double x);
  double mean() const { return sum / static_cast<double>(count); }
};

// What a run has read and reported, and the exit status that follows.
class Tally {
 public:
  Tally() = default;
  // A run in `context`: with keep_ids, each bore's id is held beside its
  // value, for the ids beyond the control limits.
  Tally(const Context& context, bool keep_ids) : context_(&context), keep_ids_(keep_ids) {}
  void read() { ++read_; }
  void refuse() { ++refused_; }
  // A bore reported, before the group it belongs to is closed.
  void add(const Bore& bore);
  // A bore closed, one row or a group: its verdict and value count once.
  void close(const Group& group, const Context& context);
  // A failure that is not a row's: the input could not be read, a file
  // not written.
  void fail() { failed_ = true; }

  std::size_t rows_read() const { return read_; }
  std::size_t refused() const { return refused_; }
  std::size_t count(Verdict v) const { return verdicts_[static_cast<int>(v)]; }
  // The bores closed, a group counting once, with a verdict or none.
  std::size_t bores() const { return verdicts_[0] + verdicts_[1] + verdicts_[2] + verdicts_[3]; }
  const std::size_t (&verdicts() const)[4] { return verdicts_; }
  // The bores that have a verdict.
  std::size_t judged() const {
    return count(Verdict::conforms) + count(Verdict::does_not_conform) + count(Verdict::in_doubt);
  }
  const Spread& spread() const { return spread_; }
  // The smallest, mean and largest batch value of the bores closed, a
  // group's mean counting once; those that widen left out.
  const Spread& bore_values() const { return bore_values_; }

  // Over one value per bore in file order: its deviation from the
  // standard, a group's mean counting once; in a study each reading's
  // deviation from the master. No values without a standard or a study.
  ProcessCapability capability() const;
  // The ids of the bores beyond the capability's control limits, when the
  // ids are kept.
  std::vector<std::string> beyond_limits(const ProcessCapability& capability) const;
  // The same one at a time, from the first after restart_beyond(), for a
  // list too long to hold: false once none is left.
  void restart_beyond() const { values_.restart(); }
  bool next_beyond(const ProcessCapability& capability, std::string& id) const {
    return values_.next_beyond(capability.lcl, capability.ucl, id);
  }
  // Why the ids kept may be missing ("" when none can be).
  const std::string& failure() const { return values_.failure(); }
  bool keeps_ids() const { return keep_ids_; }
  // The bores left out of the values: they widen going in.
  std::size_t left_out() const { return left_out_; }
  // The study's result, in a study.
  Type1Result study() const;

  std::size_t reported() const { return read_ - refused_; }
  // A failure that is not a row's came.
  bool failed() const { return failed_; }

  // 1 when a row was refused or the run failed; else 3 when a bore does not
  // conform, or a study finds the set-up not capable; else 4 when a bore is
  // in doubt; else 0.
  int status() const;

 private:
  void add_value(std::string_view id, double value);
  const Context* context_ = nullptr;
  bool keep_ids_ = false;
  Individuals individuals_;
  BoreValues values_;
  std::size_t left_out_ = 0;
  std::size_t read_ = 0, refused_ = 0;
  std::size_t verdicts_[4] = {};
  Spread spread_, bore_values_;
  bool failed_ = false;
};

}  // namespace taper

#endif  // REPORT_FIGURES_BORE_HPP
