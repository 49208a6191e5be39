/*
 * Builds the HTML fragments of the inspection record as strings: the summary tables, the refused
 * rows' list, the bores table's lines and the full block of a group. HtmlWriter calls them and
 * keeps or writes what they return; nothing is held here between calls. Some fragments only open
 * an element, so the order of the caller's writes is what makes the page well formed. Ids, reasons
 * and names are escaped as they are put in, while cells and reading lines passed between these
 * functions are already HTML.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "report/escape.hpp"
#include "report/figures/tally.hpp"
#include "report/writers/drawings.hpp"
#include "report/writers/html_parts.hpp"
#include "report/writers/wording.hpp"

namespace taper::html {

namespace {

std::string count_cell(std::size_t n) { return "<td class=\"number\">" + std::to_string(n) + "</td>"; }

// A bore's deviation, from the standard or in a study from the reference,
// or "" for none (without either, or where it widens going in).
std::string deviation_cell(double deviation, const Context& context) {
  // Without a deviation the cell is still written, empty, so that the U and verdict cells after it
  // stay under their headings.
  return batch_value_is_deviation(context) && !std::isnan(deviation)
             ? figure(deviation, fixed(deviation, 1, true) + "\u2033")
             : std::string("<td></td>");
}

// A batch value: a deviation in seconds of arc, or an included angle.
std::string value_cell(double value, const Context& context) {
  return batch_value_is_deviation(context) ? figure(value, fixed(value, 1, true) + "\u2033")
                                           : figure(value, fixed(value, 4) + " deg");
}

// Line numbers as one number or a range: 4 and 4 give "4", 4 and 7 give "4–7".
std::string lines_text(std::size_t first, std::size_t last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "\u2013" + std::to_string(last);
}

}  // namespace

// Rows are gathered in two lists first and wrapped in tables at the end, so a row can be left out
// without touching the markup around it.
std::string summary_table(const Tally& tally, const Context& context, std::string_view source) {
  const Criteria& c = context.criteria;
  const bool study = context.study != nullptr;
  // Two tables side by side: what was reported on the left, what it shows
  // on the right.
  std::vector<std::string> left, right;
  // Only the label is escaped here. The cell is pasted as it is, so a caller with plain text must
  // escape it and add the td itself, as the Standard and Batch rows do.
  const auto pair = [](const std::string& label, const std::string& cell) {
    return "<th scope=\"row\">" + xml_escaped(label) + "</th>" + cell;
  };
  left.push_back(pair(study ? "Readings of the master" : "Bores reported", count_cell(tally.bores())));
  // A study's tolerance judges no reading: its width is the study's T.
  const bool verdicts = !study && (c.has_tolerance || tally.judged() > 0);
  // Without a tolerance these rows still appear once the tally has judged a bore; in a study they
  // never do.
  if (verdicts) {
    const auto count = [&](Verdict v) { return count_cell(tally.count(v)); };
    left.push_back(pair("Bores that conform", count(Verdict::conforms)));
    left.push_back(pair("Bores that do not conform", count(Verdict::does_not_conform)));
    left.push_back(pair("Bores that are in doubt", count(Verdict::in_doubt)));
  }
  left.push_back(pair("Rows refused", count_cell(tally.refused())));
  left.push_back(pair("Rows reported", count_cell(tally.reported())));
  left.push_back(pair("Rows read", count_cell(tally.rows_read())));
  // Each text starts with a space because it is joined to "Smallest", "Mean" or "Largest". The
  // study is tested first, so its wording wins even if a standard is set too.
  const std::string what = study                   ? " deviation from the reference"
                           : c.standard != nullptr ? " deviation"
                                                   : " included angle";
  // With no values there is no smallest, mean or largest to show, so the three rows are left out
  // together.
  if (const Spread& values = tally.bore_values(); values.count > 0) {
    right.push_back(pair("Smallest" + what, value_cell(values.smallest, context)));
    right.push_back(pair("Mean" + what, value_cell(values.mean(), context)));
    right.push_back(pair("Largest" + what, value_cell(values.largest, context)));
  }
  if (study) {
    const double reference = context.study->reference_deg;
    right.push_back(pair("Reference", figure(reference, fixed(reference, 6) + " deg")));
  }
  if (c.standard != nullptr) right.push_back(pair("Standard", "<td>" + xml_escaped(c.standard->name) + "</td>"));
  right.push_back(pair("Batch", "<td>" + xml_escaped(source) + "</td>"));
  std::string out = "<div class=\"summary\">\n";
  for (const std::vector<std::string>* rows : {&left, &right}) {
    out += "<table class=\"summary\">\n<tbody>\n";
    for (const std::string& r : *rows) out += "<tr>" + r + "</tr>\n";
    out += "</tbody>\n</table>\n";
  }
  out += "</div>\n";
  // The explanation of the verdicts goes below both tables, and only when the left one has verdict
  // rows to explain.
  if (verdicts) out += verdict_meaning();
  return out;
}

// Leaves the section and its list open: the caller adds the items from refused_item, then closes
// both. One refused row reads "1 row refused", three read "3 rows refused".
std::string incomplete_head(std::size_t refused) {
  return "<section class=\"incomplete\">\n<h2>INCOMPLETE: " + std::to_string(refused) +
         (refused == 1 ? " row" : " rows") + " refused</h2>\n<ul class=\"refused\">\n";
}

std::string refused_item(std::size_t line, std::string_view id, std::string_view why) {
  return "<li>Line " + std::to_string(line) + (id.empty() ? "" : ", id " + xml_escaped(id)) + ": " + xml_escaped(why) +
         "</li>\n";
}

// Seven columns, with the table body left open. bore_line and group_line must give seven cells in
// this order, and a voided row spans the last five, so a new column means changing all of them.
std::string bores_table_head() {
  return "<table class=\"bores\">\n<thead><tr><th>Id</th><th>Line</th><th>n</th><th>Included angle</th>"
         "<th>Deviation</th><th>U</th><th>Verdict</th></tr></thead>\n<tbody>\n";
}

// For a bore with a single row, hence the fixed 1 under n. The verdict is taken from the value
// passed in, which the caller has already set to the one to be shown, not from the bore's own
// appraisal.
std::string bore_line(const Bore& bore, const BatchValue& value, const Context& context) {
  const Appraisal& a = bore.appraisal;
  return "<tr><td class=\"id\">" + xml_escaped(bore.row.id) + "</td><td class=\"number\">" +
         std::to_string(bore.row.line) + "</td><td class=\"number\">1</td>" +
         figure(bore.measurement.included_angle, fixed(bore.report.included_angle, 4) + " deg") +
         deviation_cell(value.value, context) + figure(a.U_included_angle, fixed(a.U_included_angle, 1) + "\u2033") +
         "<td>" + verdict_mark(value.verdict) + "</td></tr>\n";
}

// One line stands for the whole group, using the mean's figures; its separate readings appear only
// in group_block.
std::string group_line(const Group& group, const Context& context) {
  const double U = group.U_included_angle(context);
  return "<tr class=\"group\"><td class=\"id\">" + xml_escaped(group.id()) + "</td><td class=\"number\">" +
         lines_text(group.first().row.line, group.last_line()) + "</td><td class=\"number\">" +
         std::to_string(group.size()) + "</td>" +
         figure(group.mean_included_angle(), fixed(group.mean_included_angle(), 4) + " deg") +
         deviation_cell(group.deviation(context), context) + figure(U, fixed(U, 1) + "\u2033") + "<td>" +
         verdict_mark(group.judgement(context).verdict) + "</td></tr>\n";
}

// Made for each row of a batch before its group is complete, so it is also built for bores whose
// block is never written. It has eight cells and no id or verdict, matching the readings table in
// group_block.
std::string reading_line(const Bore& bore, const Context& context) {
  const SphereReadings& in = bore.row.readings;
  const Appraisal& a = bore.appraisal;
  std::string out = "<tr><td class=\"number\">" + std::to_string(bore.row.line) + "</td>";
  // This order must match that of the row's texts, since index i picks both the number and its
  // text, and that of the D1, H1, D2, H2 headings.
  const double values[4] = {in.small_diameter, in.small_depth, in.large_diameter, in.large_depth};
  for (std::size_t i = 0; i < 4; ++i) out += figure(values[i], std::string(bore.row.texts[i]));  // as entered
  out += figure(bore.measurement.included_angle, fixed(bore.report.included_angle, 4) + " deg");
  out += deviation_cell(batch_value(bore, context).value, context);
  return out + figure(a.U_included_angle, fixed(a.U_included_angle, 1) + "\u2033") + "</tr>\n";
}

// The readings argument is the joined output of reading_line for this group's rows and goes into
// the table unescaped.
std::string group_block(const Group& group, const std::string& readings, const Context& context) {
  const Criteria& c = context.criteria;
  const Bore& first = group.first();
  const std::size_t last_line = group.last_line();
  const double U = group.U_included_angle(context);
  const double deviation = group.deviation(context);
  const Judgement j = group.judgement(context);
  std::string out = "<section class=\"group\">\n<h2>Group " + xml_escaped(group.id()) + ": " +
                    std::to_string(group.size()) + " readings of one bore (lines " +
                    lines_text(first.row.line, last_line) + ")</h2>\n";
  // A group without a verdict gets neither this paragraph nor the decision lines below, but keeps
  // its mean, s and U.
  if (j.verdict != Verdict::none) {
    out += "<p>Verdict: " + verdict_mark(j.verdict) + " " + xml_escaped(verdict_reason(deviation, U, j, c)) + "</p>\n";
  }
  out += "<table>\n<tbody>\n";
  if (j.verdict != Verdict::none) out += line_rows(decision_lines(group.decision(context), context, kTypeset));
  out +=
      row("Mean included angle", figure(group.mean_included_angle(), fixed(group.mean_included_angle(), 4) + " deg"));
  out +=
      row("s of the included angle", figure(group.s_included_angle(), fixed(group.s_included_angle(), 1) + "\u2033"));
  out += row("U of the mean (k = " + plain(c.coverage) + ")", figure(U, fixed(U, 1) + "\u2033"));
  // A NaN deviation is spelled out here, where deviation_cell would leave an empty cell with no
  // reason given.
  if (c.standard != nullptr)
    out += "<tr><th scope=\"row\">Deviation from " + xml_escaped(c.standard->name) + "</th>" +
           (std::isnan(deviation) ? std::string("<td>none: a reading widens going in</td>")
                                  : deviation_cell(deviation, context)) +
           "</tr>\n";
  out += "</tbody>\n</table>\n";
  const std::string u = std::string(" (") + context.unit.name + ")";
  out += "<table class=\"readings\">\n<thead><tr><th>Line</th><th>D1" + u + "</th><th>H1" + u + "</th><th>D2" + u +
         "</th><th>H2" + u + "</th><th>Included angle</th><th>Deviation</th><th>U</th></tr></thead>\n<tbody>\n" +
         readings + "</tbody>\n</table>\n";
  // The drawing shows the first reading alone, not the mean, so the caption names its line.
  out += "<figure>\n" + inline_svg(first.method->drawing(first, context)) +
         "<figcaption>Axial section of the first reading, line " + std::to_string(first.row.line) +
         ", to scale</figcaption>\n</figure>\n";
  return out + "</section>\n";
}

}  // namespace taper::html
