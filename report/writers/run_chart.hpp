// A batch's run chart as plain SVG 1.1, the same bytes for the same bores.
#ifndef REPORT_WRITERS_RUN_CHART_HPP
#define REPORT_WRITERS_RUN_CHART_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/figures/batch.hpp"
#include "report/figures/capability.hpp"
#include "report/spill.hpp"

namespace taper {

// A batch's bores in file order along the axis, each labelled with its id:
// its batch value (the deviation from the standard, or without one the
// included angle) with its expanded uncertainty as an error bar, marked by
// verdict, titled with its id and figures. The readings of a group stand
// together on one band with the group's mean beside them, which alone has
// the verdict. With a standard, the individuals chart over one value per
// bore (a group's mean, not its rows): its centre line, its control limits
// mean +- 3 MR/d2, and a ring round each bore beyond them. In a study each
// reading of the master is a point, its deviation from the reference in
// seconds of arc, between the lines of the study's share of the tolerance,
// reference +- K T/2, and nothing is judged. The points are kept in a
// spill, so that a chart of any batch takes the memory of one group.
class RunChart {
 public:
  // A reported row, as it comes.
  void add(const Bore& bore, const Context& context);
  // The end of a bore, after its rows: the run's group of them.
  void end_bore(const Group& group, const Context& context);
  bool empty() const { return bores_ == 0; }

  // The whole document, after the last row.
  std::string svg(const Context& context);
  // The same a piece at a time: appends the next piece to `out`; false once
  // the document is whole.
  bool svg_piece(std::string& out, const Context& context);
  // Why the chart lost points ("" when it has them all).
  const std::string& failure() const { return spill_.failure(); }

  // How many ids the axis can label side by side.
  static std::size_t labels_that_fit();

  // Where the plot lies and what it spans.
  struct Frame {
    double low = 0, high = 1, n = 1;  // the values shown; the count of bores
    double left = 0, top = 0, plot_width = 0, plot_height = 0, width = 0, height = 0;
    double X(double x) const { return left + (x - 0.5) / n * plot_width; }  // bore b centred in its slot
    double Y(double v) const { return top + (high - v) / (high - low) * plot_height; }
  };

 private:
  enum class Mark : std::uint8_t { axis, bore, reading, mean };
  // One record in the spill, followed by its label's bytes; no padding.
  struct Stored {
    double x, value, U;  // the axis: its bore's place, its count of readings
    std::uint32_t label_size;
    std::uint8_t verdict;
    Mark mark;
    std::uint8_t spare[2];
  };
  struct Reading {  // a row of the bore being read: its batch value on its own
    double value, U;
    std::size_t line;
  };
  void store(Mark mark, double x, double value, double U, Verdict verdict, const std::string& label);
  void head(std::string& out, const Context& context);
  void titles(std::string& out, const Context& context) const;
  void draw(std::string& out, const Stored& stored, const std::string& label, const Context& context);
  void label_axis(std::string& out, const Stored& stored, const std::string& label);

  Spill spill_;
  std::vector<Reading> readings_of_bore_;
  std::size_t bores_ = 0, readings_ = 0;
  bool any_group_ = false;
  double low_ = 0, high_ = 0;  // of every bar
  bool ranged_ = false;        // once the first bar is in
  Individuals individuals_;    // one value per bore, for the control limits
  ProcessCapability limits_;   // while drawing: the control limits, where there are any
  double label_width_ = 0;     // the widest label on the axis
  // While drawing:
  enum class Stage { head, points, done } stage_ = Stage::head;
  Frame frame_;
  double last_label_ = -1e300;
  std::size_t every_ = 1, unlabelled_ = 0;
};

}  // namespace taper

#endif  // REPORT_WRITERS_RUN_CHART_HPP
