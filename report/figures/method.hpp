// A way of measuring a taper. Every part that reads a batch (the run, the
// groups, the tally, the run chart, capability, the summaries, a session)
// reads only a bore's core; what a way of measuring adds (its readings,
// its own figures, its text, its record and its drawing) is reached
// through its Method. Each way lives in report/methods/, registered once in
// report/methods/methods.cpp.
#ifndef REPORT_FIGURES_METHOD_HPP
#define REPORT_FIGURES_METHOD_HPP

#include <string>

namespace taper {

struct Bore;
struct Context;
struct Row;

struct Method {
  // What the bore was measured with, as a record's header says it: "two
  // spheres", "4 spheres".
  std::string (*measured_with)(const Bore& bore);
  // Whether a row's readings are this way's.
  bool (*takes)(const Row& row);
  // Figures the bore from its row: its measurement, report and appraisal,
  // or report.failure; then, once it has figures, what it adds to the
  // bore's warnings.
  void (*figure)(Bore& bore, const Context& context);
  void (*warn)(Bore& bore, const Context& context);

  // The text report's readings as they were entered, and the figures of
  // this way alone, after the bore's geometry.
  void (*text_readings)(std::string& out, const Bore& bore, const Context& context);
  void (*text_figures)(std::string& out, const Bore& bore, const Context& context);
  // The record's table of readings; its rows in the table of figures; and
  // its blocks after that table.
  void (*record_readings)(std::string& out, const Bore& bore, const Context& context);
  void (*record_figure_rows)(std::string& out, const Bore& bore, const Context& context);
  void (*record_blocks)(std::string& out, const Bore& bore, const Context& context);
  // The drawing of the bore: an SVG document, to scale.
  std::string (*drawing)(const Bore& bore, const Context& context);
};

}  // namespace taper

#endif  // REPORT_FIGURES_METHOD_HPP
