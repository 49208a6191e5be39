// One bore: its readings, everything computed from them, and what the run
// measures it in and holds it to. Pure, without options or I/O.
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
#include "report/figures/form.hpp"
#include "report/figures/geometry.hpp"
#include "report/figures/identification.hpp"
#include "report/figures/method.hpp"

namespace taper {

struct Study;  // capability.hpp

// What every bore of a run is measured in and held to.
struct Context {
  const Unit& unit;
  const Criteria& criteria;
  const Study* study = nullptr;  // a type-1 study: every row is a reading of one master
  // The diameters come from --spheres, given once for the run: a row's
  // readings are its depths alone.
  bool spheres_given = false;
};

// The readings' names in the machine formats, in the order they are asked
// and written: the small sphere's diameter and depth, the large one's.
inline constexpr const char* kReadingNames[4] = {"d1", "h1", "d2", "h2"};

// The columns that follow the readings in a session's file, in order: when
// the row was appended (RFC 3339, with its offset), who measured, the spheres
// and the depth gauge measured with, and the inspector's remark.
inline constexpr const char* kTraceNames[5] = {"time", "operator", "spheres_id", "gauge_id", "remark"};
enum TraceColumn : std::size_t { kTime, kOperator, kSpheresId, kGaugeId, kRemark };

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
  // A batch's row without an id of its own, whose id is its line: no other
  // row of the file repeats it, so the run keeps no note of it.
  bool id_is_line = false;
  // A row of a file with kTraceNames' columns: each as the row holds it,
  // empty where it holds none.
  bool traced = false;
  std::array<std::string_view, std::size(kTraceNames)> trace{};
  // The line of the session's row that voids this one, or 0: a voided row
  // is reported as such and counts for nothing.
  std::size_t voided = 0;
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
  Verdict verdict() const { return grouped || row.voided != 0 ? Verdict::none : appraisal.judgement.verdict; }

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

}  // namespace taper

#endif  // REPORT_FIGURES_BORE_HPP
