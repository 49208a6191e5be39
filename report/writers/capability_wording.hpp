// The words of what a batch, a study and a tolerance add to a report: the
// process capability and control limits, a type-1 study, the test
// uncertainty ratio, an AT grade. Each is a list of labelled lines that the
// text report sets in two columns and the record as a table's rows.
#ifndef REPORT_WRITERS_CAPABILITY_WORDING_HPP
#define REPORT_WRITERS_CAPABILITY_WORDING_HPP

#include <string>
#include <vector>

#include "report/figures/bore.hpp"
#include "report/figures/capability.hpp"
#include "report/writers/wording.hpp"

namespace taper {

class Tally;  // figures/tally.hpp

// One line: its label, its words, and the one figure it shows exactly
// (NaN when it shows none), for the record's data element.
struct FigureLine {
  std::string label;
  std::string shown;
  double exact = kNotComputed;
};

// A heading and its lines; no heading, nothing to say.
struct FigureBlock {
  std::string heading;
  std::vector<FigureLine> lines;
};

// The process over one value per bore: mean, both sigmas, Cp, Cpk, Pp, Ppk,
// the control limits and the bores beyond them, by id, or with `count_only`
// by their count (for a writer that lists them itself). Nothing without a
// standard or in a study.
FigureBlock process_block(const Tally& tally, const Context& context, const Phrasing& phrasing,
                          bool count_only = false);

// The type-1 study's result and its conventions; nothing outside a study.
FigureBlock study_block(const Tally& tally, const Context& context, const Phrasing& phrasing);

// The AT grade of the tolerance and its cone length; none for a tolerance
// given in seconds of arc.
std::vector<FigureLine> grade_lines(const Criteria& criteria, const Unit& unit, const Phrasing& phrasing);

// The test uncertainty ratio and, below 4:1, what would reach it.
std::vector<FigureLine> decision_lines(const DecisionRatio& decision, const Context& context, const Phrasing& phrasing);

// Lines as the text report sets them: the label in 22 columns, then the
// words, made printable.
void append_lines(std::string& out, const std::vector<FigureLine>& lines);

}  // namespace taper

#endif  // REPORT_WRITERS_CAPABILITY_WORDING_HPP
