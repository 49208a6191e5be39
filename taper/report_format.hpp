// The report of a bore as text, as a CSV row and as a JSON Lines object:
// pure formatting, appended to a string that the caller writes out.
#ifndef TAPER_REPORT_FORMAT_HPP
#define TAPER_REPORT_FORMAT_HPP

#include <string>
#include <string_view>
#include <array>
#include <cmath>
#include <span>

#include "taper/appraisal.hpp"
#include "taper/report.hpp"

namespace taper {

// What every bore of a run is measured in and held to.
struct Context {
  const Unit& unit;
  const Criteria& criteria;
};

// One bore with everything that is reported of it.
struct Bore {
  std::string_view id;  // the row's id, or its line number; "1" for a single bore
  SphereReadings readings;
  Measurement measurement;
  Report report;
  Appraisal appraisal;
};

// Consecutive rows of a batch with one id: repeated readings of one bore,
// reported by the mean of each figure. Holds one group at a time.
class Group {
 public:
  void add(const Bore& bore, const Context& context);
  void clear();
  std::size_t size() const { return n_; }
  const std::string& id() const { return id_; }

  // Of the included angle: the mean, degrees; the experimental standard
  // deviation s, seconds of arc; and the expanded uncertainty of the mean,
  // k sqrt((2 mean u)^2 + s^2 / n), seconds of arc.
  double mean_included_angle() const { return mean_; }
  double s_included_angle() const;
  double U_included_angle(const Context& context) const;
  // The verdict on the mean, with the group's uncertainty.
  Judgement judgement(const Context& context) const;

  enum class Kind { figure, text, other };  // a number (or none), a text, a flag or a list
  struct Figure {
    const char* name;
    Kind kind;
    double sum;
    std::size_t count;  // the rows that have the figure
    double first;       // their common value, or NaN once two differ
    double mean() const { return std::isnan(first) ? sum / static_cast<double>(count) : first; }
  };
  std::span<const Figure> figures() const { return {figures_.data(), count_}; }
  // Room for every field of a row.
  static constexpr std::size_t kMaxFigures = 48;

 private:
  std::string id_;
  std::size_t n_ = 0;
  std::array<Figure, kMaxFigures> figures_{};  // every field of a row, in its order
  std::size_t count_ = 0;
  friend struct FigureWriter;
  double mean_ = 0, squares_ = 0;  // of the included angle, degrees, kept as Welford does
  double sum_u_ = 0;               // of the rows' u of the half angle, seconds of arc
};

// The text report that follows taper's result lines, from its blank line on.
void append_text_report(std::string& out, const Bore& bore, const Context& context);

// The CSV header row and a bore's row: the same fields as a JSON object,
// except that "nearest" is the nearest standard's name and
// "nearest_difference_arcsec" follows it, and that the columns "group", "n"
// and "s_included_angle_arcsec" tell a group's row from a bore's.
void append_csv_header(std::string& out, const Context& context);
void append_csv_row(std::string& out, const Bore& bore, const Context& context);

// A bore as one JSON object on one line.
void append_json_row(std::string& out, const Bore& bore, const Context& context);

// A group of two or more rows, after its rows: a text block, a CSV row, a
// JSON object with "group": true.
void append_text_group(std::string& out, const Group& group, const Context& context);
void append_csv_group(std::string& out, const Group& group, const Context& context);
void append_json_group(std::string& out, const Group& group, const Context& context);

// `text` as a JSON string, quotes included: quotes, backslashes and control
// characters escaped, and each byte that is not part of valid UTF-8 written
// as U+FFFD.
void append_json_string(std::string& out, std::string_view text);

// `text` as a CSV field, quoted where it holds a comma, a quote or a line
// break.
void append_csv_field(std::string& out, std::string_view text);

// The shortest text that reads back as the same double.
void append_number(std::string& out, double x);

// A value the user gave, in fixed decimals, as few as show it exactly:
// 0.00005, not 5e-05.
std::string plain(double x);

}  // namespace taper

#endif  // TAPER_REPORT_FORMAT_HPP
