#include <cmath>
#include <cstdio>

#include "report/escape.hpp"
#include "report/writers/capability_wording.hpp"
#include "report/writers/drawings.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"
#include "taper/dialogue.hpp"

namespace taper {

namespace {

// A figure as the page holds it: the rounded value that a reader reads,
// and the exact one, as a program reads it, in its data element.
std::string datum(double x, const std::string& shown) {
  return "<data value=\"" + shortest(x) + "\">" + xml_escaped(shown) + "</data>";
}

// A figure's cell.
std::string figure(double x, const std::string& shown) { return "<td class=\"number\">" + datum(x, shown) + "</td>"; }

// A sentence with its full stop, unless it asks.
std::string sentence(const std::string& text) {
  return text.empty() || text.back() == '?' ? text : text + ".";
}

std::string row(const std::string& label, const std::string& cells) {
  return "<tr><th scope=\"row\">" + xml_escaped(label) + "</th>" + cells + "</tr>\n";
}

// Labelled lines as rows, each figure in its data element; a line is words
// around its figure, so it is set as text, not as a number's cell.
std::string line_rows(const std::vector<FigureLine>& lines) {
  std::string out;
  for (const FigureLine& line : lines) {
    const std::string words = xml_escaped(line.shown);
    out += row(line.label, std::isnan(line.exact)
                               ? "<td>" + words + "</td>"
                               : "<td><data value=\"" + shortest(line.exact) + "\">" + words + "</data></td>");
  }
  return out;
}

// A block as a heading and its table; nothing for an empty block.
std::string block_table(const FigureBlock& block) {
  if (block.heading.empty()) return "";
  return "<h3>" + xml_escaped(block.heading) + "</h3>\n<table>\n<tbody>\n" + line_rows(block.lines) +
         "</tbody>\n</table>\n";
}

// An SVG drawing to put inside the page: its XML declaration goes.
std::string inline_svg(const std::string& svg) {
  const std::size_t start = svg.find("<svg");
  return start == std::string::npos ? svg : svg.substr(start);
}

const char* verdict_class(Verdict v) {
  switch (v) {
    case Verdict::conforms:
      return "conforms";
    case Verdict::does_not_conform:
      return "does-not-conform";
    case Verdict::in_doubt:
      return "in-doubt";
    case Verdict::none:
      break;
  }
  return "none";
}

// The verdict as a word in a box (it reads in black and white) coloured by
// its kind.
std::string verdict_mark(Verdict v) {
  const char* name = verdict_name(v);
  if (name == nullptr) return "";
  return std::string("<strong class=\"verdict ") + verdict_class(v) + "\">" + name + "</strong>";
}

const char kStyle[] =
    "<style>\n"
    "body { font-family: sans-serif; font-size: 11pt; color: #111; margin: 2em auto; max-width: 60em; }\n"
    "h1 { font-size: 1.5em; margin-bottom: 0.2em; } h2 { font-size: 1.2em; margin-top: 1.5em; }\n"
    "h3 { font-size: 1.05em; }\n"
    "table { border-collapse: collapse; margin: 0.4em 0 1em; }\n"
    "th, td { border: 1px solid #999; padding: 0.15em 0.5em; text-align: left; vertical-align: top; }\n"
    "thead th { background: #eee; }\n"
    "td.number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }\n"
    "pre { background: #f4f4f4; padding: 0.5em; border: 1px solid #ddd; }\n"
    "dl.header { display: grid; grid-template-columns: max-content auto; gap: 0.1em 1em; }\n"
    "dl.header dt { font-weight: bold; } dl.header dd { margin: 0; }\n"
    ".verdict { padding: 0.05em 0.4em; border: 2px solid currentColor; text-transform: uppercase; }\n"
    ".conforms { color: #1a7f37; } .does-not-conform { color: #c62828; } .in-doubt { color: #b26a00; }\n"
    ".warning { border-left: 4px solid #b26a00; padding-left: 0.5em; }\n"
    "em.defaulted { color: #b26a00; font-weight: bold; font-style: normal; }\n"
    "svg { max-width: 100%; height: auto; }\n"
    "@page { margin: 15mm; @bottom-center { content: \"Page \" counter(page) \" of \" counter(pages); } }\n"
    "@media print {\n"
    "  body { margin: 0; max-width: none; font-size: 10pt; }\n"
    "  section.bore { break-before: page; }\n"
    "  table, pre, svg, figure { break-inside: avoid; }\n"
    "  h2, h3 { break-after: avoid; }\n"
    "}\n"
    "</style>\n";

std::string page_head(const std::string& title) {
  // Written so that an XML parser reads it too: every element closed.
  return "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<title>" + xml_escaped(title) +
         "</title>\n" + kStyle + "</head>\n<body>\n";
}

std::string header_block(const RecordHeader& h, const Context& context, const std::string& what) {
  std::string out = "<header>\n<h1>Inspection record: " + xml_escaped(what) + "</h1>\n<dl class=\"header\">\n";
  out += "<dt>Tool</dt><dd>taper-report " TAPER_VERSION ", two-sphere measurement of a female taper</dd>\n";
  out += "<dt>Date</dt><dd><time datetime=\"" + xml_escaped(h.date) + "\">" + xml_escaped(h.date) + "</time></dd>\n";
  if (h.operator_name != nullptr) out += "<dt>Operator</dt><dd>" + xml_escaped(h.operator_name) + "</dd>\n";
  if (h.part != nullptr) out += "<dt>Part</dt><dd>" + xml_escaped(h.part) + "</dd>\n";
  out += std::string("<dt>Unit</dt><dd>") + (context.unit.inch ? "inch (in)" : "millimetre (mm)") + "</dd>\n";
  if (context.criteria.standard != nullptr) {
    out += "<dt>Standard</dt><dd>" + xml_escaped(context.criteria.standard->name) + "</dd>\n";
  }
  return out + "</dl>\n</header>\n";
}

// The tolerance's limits, typeset.
std::string tolerance_cell(const Criteria& c) { return tolerance_text(c, kTypeset); }

// Why the verdict is what it is, in words.
std::string verdict_reason(double deviation, double U, const Judgement& j, const Criteria& c) {
  return sentence(verdict_sentence(deviation, U, j, c, kTypeset));
}

// The readings as entered and the instruments' uncertainties; a reading
// that was not entered says so in its row.
void readings_table(std::string& out, const Bore& bore, const Context& context) {
  static constexpr const char* kLabels[4] = {"D1, small sphere diameter", "H1, depth to its top",
                                             "D2, large sphere diameter", "H2, depth to its top"};
  const Criteria& c = context.criteria;
  const std::string u = std::string(" ") + context.unit.name;
  const auto uncertainty = [&](double value, bool is_default) {
    return "<td class=\"number\">" + xml_escaped(plain(value) + u) + (is_default ? " (default)" : "") + "</td>";
  };
  out += "<h3>Readings</h3>\n<table>\n<thead><tr><th>Reading</th><th>Value</th><th>Standard uncertainty</th></tr>"
         "</thead>\n<tbody>\n";
  const Row& r = bore.row;
  const double values[4] = {r.readings.small_diameter, r.readings.small_depth, r.readings.large_diameter,
                            r.readings.large_depth};
  for (std::size_t i = 0; i < 4; ++i) {
    std::string value = "<td class=\"number\"><data value=\"" + shortest(values[i]) + "\">" +
                        xml_escaped(std::string(r.texts[i]) + u) + "</data>";
    if (r.was_defaulted(i)) value += " <em class=\"defaulted\">default, not measured</em>";
    const bool diameter = i % 2 == 0;
    out += row(kLabels[i], value + "</td>" +
                               (diameter ? uncertainty(c.u_diameter, c.u_diameter_default)
                                         : uncertainty(c.u_depth, c.u_depth_default)));
  }
  out += "</tbody>\n</table>\n<p>Correlation between the two depths " + xml_escaped(plain(c.r_depth)) +
         ", between the two diameters " + xml_escaped(plain(c.r_diameter)) + ".</p>\n";
}

// taper's own lines, as it prints them.
void result_block(std::string& out, const Bore& bore, const Unit& unit) {
  std::string lines = result_lines(bore.measurement, unit.ratio_unit).text;
  lines.erase(0, 1);
  out += "<h3>Result</h3>\n<pre class=\"results\">" + xml_escaped(lines) + "</pre>\n";
}

void figures_table(std::string& out, const Bore& bore, const Unit& unit) {
  const Report& r = bore.report;
  const Measurement& m = bore.measurement;
  const std::string u = std::string(" ") + unit.name;
  std::string dms;
  append_format(dms, "%d\u00b0 %02d\u2032 %04.1f\u2033", r.degrees, r.minutes, r.seconds);
  out += "<h3>Figures</h3>\n<table>\n<tbody>\n";
  if (r.widens) out += "<tr><td colspan=\"2\">The large sphere lies deeper: the bore widens going in.</td></tr>\n";
  out += row("Half angle", figure(m.half_angle, fixed(std::fabs(m.half_angle), 4) + " deg"));
  out += row("Included angle", figure(m.included_angle, fixed(r.included_angle, 4) + " deg = " + dms));
  out += row("Ratio (sine of the half angle)", figure(m.ratio, fixed(m.ratio, 6)));
  out += row("Taper on diameter", figure(r.per_unit, fixed(r.per_unit, 6) + " per unit of length"));
  if (r.per_unit != 0) out += row("Taper as 1:x", figure(r.one_in, "1:" + fixed(r.one_in, 3)));
  if (unit.inch) out += row("Taper per foot", figure(r.per_foot, fixed(r.per_foot, 4) + " in per foot"));
  out += row("Diameter at depth 0", figure(r.face_diameter, fixed(r.face_diameter, 4) + u));
  out += row("Small sphere touches the wall at depth",
             figure(r.contact_depth_small, fixed(r.contact_depth_small, 4) + u));
  out += row("Large sphere touches the wall at depth",
             figure(r.contact_depth_large, fixed(r.contact_depth_large, 4) + u));
  const std::string step = plain(unit.step) + u;
  out += row("Half angle per " + step + " in one depth", figure(r.depth_seconds, fixed(r.depth_seconds, 2) + "\u2033"));
  out += row("Half angle per " + step + " in one sphere diameter",
             figure(r.diameter_seconds, fixed(r.diameter_seconds, 2) + "\u2033"));
  out += "</tbody>\n</table>\n";
}

// The uncertainty and its budget.
void uncertainty_tables(std::string& out, const Bore& bore, const Criteria& c) {
  const Appraisal& a = bore.appraisal;
  const std::string k = plain(c.coverage);
  out += "<h3>Uncertainty</h3>\n<table>\n<tbody>\n";
  out += row("u of the half angle", figure(a.u_half_angle, fixed(a.u_half_angle, 2) + "\u2033"));
  out += row("U of the included angle (k = " + k + ")",
             figure(a.U_included_angle, fixed(a.U_included_angle, 1) + "\u2033"));
  out += row("U of the taper on diameter (k = " + k + ")", figure(a.U_per_unit, fixed(a.U_per_unit, 6)));
  out += "</tbody>\n</table>\n<table class=\"budget\">\n<thead><tr><th>Budget of u\u00b2</th><th>Share</th></tr>"
         "</thead>\n<tbody>\n";
  if (std::isnan(a.budget_depths)) {
    out += "<tr><td colspan=\"2\">None: the correlations cancel every reading's uncertainty.</td></tr>\n";
  } else {
    out += row("The two depths", figure(a.budget_depths, fixed(100 * a.budget_depths, 1) + "%"));
    out += row("The two sphere diameters", figure(a.budget_diameters, fixed(100 * a.budget_diameters, 1) + "%"));
  }
  out += "</tbody>\n</table>\n";
}

// The size the bore is, by its angle and its diameter.
void identification(std::string& out, const Bore& bore, const Unit& unit) {
  const Identification& id = bore.identification;
  const std::string u = std::string(" ") + unit.name;
  if (id.size != nullptr) {
    out += "<p class=\"identified\">Identified as " + xml_escaped(id.size->name) + ": gauge diameter " +
           datum(id.gauge_diameter, fixed(id.gauge_diameter, 4) + u) + " at depth " +
           datum(id.gauge_line_depth, fixed(id.gauge_line_depth, 4) + u) + ".</p>\n";
  } else {
    out += "<p class=\"identified\">No standard size fits: the bore's diameter at depth 0 is " +
           datum(bore.report.face_diameter, fixed(bore.report.face_diameter, 4) + u) + ".</p>\n";
  }
}

void nearest_table(std::string& out, const Bore& bore) {
  const Report& r = bore.report;
  out += "<h3>Nearest standard tapers</h3>\n";
  if (!r.near_match) out += "<p>No standard taper lies within 0.5 deg; the nearest are:</p>\n";
  out += "<table>\n<thead><tr><th>Standard</th><th>Included angle</th><th>Difference</th><th>Within U</th></tr>"
         "</thead>\n<tbody>\n";
  for (int i = 0; i < kNearestCount; ++i) {
    const NearStandard& n = r.nearest[i];
    const double difference = n.included_angle_difference * 3600;
    out += row(n.standard->name, figure(n.included_angle, fixed(n.included_angle, 4) + " deg") +
                                     figure(difference, fixed(difference, 1, true) + "\u2033") + "<td>" +
                                     (bore.appraisal.within_uncertainty[i] ? "yes" : "no") + "</td>");
  }
  out += "</tbody>\n</table>\n";
}

// The standard the bore is held to.
void standard_table(std::string& out, const Bore& bore, const Context& context) {
  const Criteria& c = context.criteria;
  if (c.standard == nullptr) return;
  const Appraisal& a = bore.appraisal;
  out += "<h3>Against " + xml_escaped(c.standard->name) + "</h3>\n<table>\n<tbody>\n";
  out += row("Included angle of the standard",
             figure(a.standard_included_angle, fixed(a.standard_included_angle, 4) + " deg"));
  if (std::isnan(a.deviation)) {
    out += row("Deviation (bore minus standard)", "<td>none: the bore widens going in</td>");
  } else {
    out += row("Deviation (bore minus standard)",
               figure(a.deviation, fixed(a.deviation, 1, true) + "\u2033 = " +
                                       fixed(a.deviation / kArcSecondsPerRadian * 1e6, 2, true) + " \u00b5rad"));
  }
  if (!std::isnan(a.gauge_line_depth)) {
    out += row("Gauge line at depth",
               figure(a.gauge_line_depth, fixed(a.gauge_line_depth, 4) + " " + context.unit.name));
  }
  if (c.has_tolerance) {
    out += line_rows(grade_lines(c, context.unit, kTypeset));
    out += row("Tolerance on the included angle", "<td>" + xml_escaped(tolerance_cell(c)) + "</td>");
    out += line_rows(decision_lines(a.decision, context, kTypeset));
  }
  if (bore.verdict() != Verdict::none) out += row("Verdict", "<td>" + verdict_mark(a.judgement.verdict) + "</td>");
  out += "</tbody>\n</table>\n";
}

// Everything about one bore: its verdict, readings, taper's result lines,
// the figures, the uncertainty, the nearest standards, the standard, the
// drawing.
std::string bore_block(const Bore& bore, const Context& context, const std::string& heading) {
  const Appraisal& a = bore.appraisal;
  std::string out = "<section class=\"bore\">\n<h2>" + xml_escaped(heading) + "</h2>\n";
  if (bore.verdict() != Verdict::none) {
    out += "<p>Verdict: " + verdict_mark(a.judgement.verdict) + " " +
           xml_escaped(verdict_reason(a.deviation, a.U_included_angle, a.judgement, context.criteria)) + "</p>\n";
  }
  for (const std::string& warning : bore.warnings) {
    out += "<p class=\"warning\"><strong>Warning:</strong> " + xml_escaped(sentence(warning)) + "</p>\n";
  }
  readings_table(out, bore, context);
  result_block(out, bore, context.unit);
  figures_table(out, bore, context.unit);
  uncertainty_tables(out, bore, context.criteria);
  nearest_table(out, bore);
  identification(out, bore, context.unit);
  standard_table(out, bore, context);
  out += "<figure>\n" + inline_svg(section_svg(bore, context)) + "<figcaption>Axial section to scale</figcaption>\n"
         "</figure>\n";
  return out + "</section>\n";
}

std::string single_page(const Bore& bore, const Context& context, const RecordHeader& header) {
  const std::string id(bore.row.id);
  std::string out = page_head("Inspection record of bore " + id + ": taper-report");
  out += header_block(header, context, "a female taper measured with two spheres");
  out += "<main>\n" + bore_block(bore, context, "Bore " + id) + "</main>\n";
  return out + "</body>\n</html>\n";
}

// The printable inspection record: for one bore its page; for a batch,
// built as the rows come, a summary, a table of the bores and groups, the
// run chart, then each bore's own block, each on a new printed page. A
// batch's page is kept until the end, so it grows with the batch.
class HtmlWriter final : public Writer {
 public:
  explicit HtmlWriter(const RunInfo& run) : run_(run), context_(run.context) {}

  void bore(std::string& out, const Bore& bore) override;
  void group(std::string& out, const Group& group) override;
  void refused(std::string& out, std::size_t line, std::string_view why) override;
  void end(std::string& out, const Tally& tally) override;

 private:
  void summary(std::string& out, const Tally& tally) const;

  const RunInfo& run_;
  const Context& context_;
  RunChart chart_;
  std::string rows_;     // the bores table's rows
  std::string blocks_;   // each bore's block
  std::string refused_;  // the refused rows, one list item each
  std::size_t reported_ = 0, refusals_ = 0;
};

void HtmlWriter::bore(std::string& out, const Bore& bore) {
  if (!run_.batch) {
    out += single_page(bore, context_, run_.record);
    return;
  }
  ++reported_;
  chart_.add(bore, context_);
  const Appraisal& a = bore.appraisal;
  const bool deviation = context_.criteria.standard != nullptr && !std::isnan(a.deviation);
  const std::string line = std::to_string(bore.row.line);
  rows_ += "<tr><td>" + xml_escaped(bore.row.id) + "</td><td class=\"number\">" + line + "</td>" +
           figure(bore.measurement.included_angle, fixed(bore.report.included_angle, 4) + " deg") +
           (deviation ? figure(a.deviation, fixed(a.deviation, 1, true) + "\u2033") : std::string("<td></td>")) +
           figure(a.U_included_angle, fixed(a.U_included_angle, 1) + "\u2033") + "<td>" + verdict_mark(bore.verdict()) +
           "</td></tr>\n";
  blocks_ += bore_block(bore, context_, "Bore " + std::string(bore.row.id) + " (line " + line + ")");
}

void HtmlWriter::group(std::string&, const Group& group) {
  chart_.add(group, context_);
  const Criteria& c = context_.criteria;
  const double U = group.U_included_angle(context_);
  const Judgement j = group.judgement(context_);
  const double deviation = group.deviation(context_);
  const std::string deviation_cell =
      c.standard != nullptr && !std::isnan(deviation) ? figure(deviation, fixed(deviation, 1, true) + "\u2033")
                                                      : "<td></td>";
  const std::string what = "mean of " + std::to_string(group.size());
  rows_ += "<tr class=\"group\"><td>" + xml_escaped(group.id()) + "</td><td>" + what + "</td>" +
           figure(group.mean_included_angle(), fixed(group.mean_included_angle(), 4) + " deg") + deviation_cell +
           figure(U, fixed(U, 1) + "\u2033") + "<td>" + verdict_mark(j.verdict) + "</td></tr>\n";
  blocks_ += "<section class=\"group\">\n<h2>Group " + xml_escaped(group.id()) + ": " + std::to_string(group.size()) +
             " readings of one bore</h2>\n<p>Mean included angle " + fixed(group.mean_included_angle(), 4) +
             " deg, s = " + fixed(group.s_included_angle(), 1) + "\u2033, U = " + fixed(U, 1) + "\u2033 (k = " +
             plain(c.coverage) + ").</p>\n";
  if (j.verdict != Verdict::none) {
    blocks_ += "<p>Verdict: " + verdict_mark(j.verdict) + " " + xml_escaped(verdict_reason(deviation, U, j, c)) +
               "</p>\n";
    const std::string ratio = line_rows(decision_lines(group.decision(context_), context_, kTypeset));
    if (!ratio.empty()) blocks_ += "<table>\n<tbody>\n" + ratio + "</tbody>\n</table>\n";
  }
  blocks_ += "</section>\n";
}

void HtmlWriter::refused(std::string&, std::size_t line, std::string_view why) {
  ++refusals_;
  refused_ += "<li>Line " + std::to_string(line) + ": " + xml_escaped(why) + "</li>\n";
}

// The counts of rows and of each verdict.
void HtmlWriter::summary(std::string& out, const Tally& tally) const {
  out += "<table>\n<tbody>\n";
  out += row("Batch", "<td>" + xml_escaped(run_.source) + "</td>");
  out += row("Rows read", "<td class=\"number\">" + std::to_string(tally.rows_read()) + "</td>");
  out += row("Rows reported", "<td class=\"number\">" + std::to_string(reported_) + "</td>");
  out += row("Rows refused", "<td class=\"number\">" + std::to_string(refusals_) + "</td>");
  if (context_.criteria.has_tolerance) {
    out += row("Tolerance on the included angle", "<td>" + xml_escaped(tolerance_cell(context_.criteria)) + "</td>");
  }
  if (context_.criteria.has_tolerance || tally.judged() > 0) {
    const struct {
      Verdict verdict;
      const char* words;
    } kinds[] = {{Verdict::conforms, "Bores that conform"},
                 {Verdict::does_not_conform, "Bores that do not conform"},
                 {Verdict::in_doubt, "Bores that are in doubt"}};
    for (const auto& kind : kinds) {
      out += row(kind.words, "<td class=\"number\">" + std::to_string(tally.count(kind.verdict)) + "</td>");
    }
  }
  out += "</tbody>\n</table>\n";
  out += block_table(process_block(tally, context_, kTypeset));
  out += block_table(study_block(tally, context_, kTypeset));
}

void HtmlWriter::end(std::string& out, const Tally& tally) {
  if (!run_.batch) return;
  out += page_head("Inspection record of " + std::string(run_.source) + ": taper-report");
  out += header_block(run_.record, context_, "a batch of female tapers measured with two spheres");
  out += "<main>\n<section class=\"summary\">\n<h2>Summary</h2>\n";
  summary(out, tally);
  if (refusals_ > 0) out += "<h3>Refused rows</h3>\n<ul class=\"refused\">\n" + refused_ + "</ul>\n";
  out += "<h3>Bores</h3>\n<table class=\"bores\">\n<thead><tr><th>Id</th><th>Line</th><th>Included angle</th>"
         "<th>Deviation</th><th>U</th><th>Verdict</th></tr></thead>\n<tbody>\n" +
         rows_ + "</tbody>\n</table>\n";
  if (!chart_.empty()) {
    out += "<figure>\n" + inline_svg(chart_.svg(context_)) + "<figcaption>Run chart</figcaption>\n</figure>\n";
  }
  out += "</section>\n" + blocks_ + "</main>\n";
  out += "</body>\n</html>\n";
}

}  // namespace

std::unique_ptr<Writer> make_html_writer(const RunInfo& run) { return std::make_unique<HtmlWriter>(run); }

}  // namespace taper
