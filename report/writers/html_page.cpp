/*
 * Supplies the shared pieces of an HTML record: the page's head with its styles, the header list,
 * and the small builders for cells, rows and verdict marks. The builders nest: datum makes a data
 * element, figure puts it in a cell, and row puts cells behind a label. Each text is escaped once,
 * at the level that takes it as plain text, while arguments that are already markup pass through
 * unchanged. The class names written here and by the callers must match the selectors in the style
 * sheet.
 */
#include <array>
#include <cmath>
#include <iterator>

#include "report/escape.hpp"
#include "report/record.hpp"
#include "report/writers/html_parts.hpp"
#include "report/writers/wording.hpp"

namespace taper::html {

namespace {

// Screen and print alike; on paper every size is 8 points or more, a
// bore's block stays on one page and a batch's bores table flows across
// pages under its repeated head. The paper's size is the printer's.
const char kStyle[] =
    "<style>\n"
    "body { font-family: sans-serif; font-size: 11pt; color: #111; margin: 2em auto; max-width: 60em; }\n"
    "h1 { font-size: 1.45em; margin: 0 0 0.3em; } h2 { font-size: 1.2em; margin: 0.8em 0 0.25em; }\n"
    "h3 { font-size: 1em; margin: 0.6em 0 0.15em; }\n"
    "p { margin: 0.3em 0; }\n"
    "table { border-collapse: collapse; margin: 0.15em 0 0.4em; }\n"
    "th, td { border: 1px solid #999; padding: 0.05em 0.4em; text-align: left; vertical-align: top; }\n"
    "h1, h2, td.id, li { overflow-wrap: anywhere; }\n"
    "thead th { background: #eee; }\n"
    "td.number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }\n"
    "pre { background: #f4f4f4; padding: 0.2em 0.5em; border: 1px solid #ddd; margin: 0.15em 0 0.4em;"
    " white-space: pre-wrap; overflow-wrap: anywhere; }\n"
    "dl.header { display: grid; grid-template-columns: repeat(3, max-content 1fr); gap: 0.05em 0.8em;"
    " margin: 0; }\n"
    "dl.header dt { font-weight: bold; } dl.header dd { margin: 0; overflow-wrap: anywhere; }\n"
    ".verdict { padding: 0 0.4em; border: 2px solid currentColor; text-transform: uppercase; }\n"
    ".conforms { color: #1a7f37; } .does-not-conform { color: #c62828; } .in-doubt { color: #b26a00; }\n"
    ".warning { border-left: 4px solid #b26a00; padding-left: 0.5em; }\n"
    "em.defaulted { color: #b26a00; font-weight: bold; font-style: normal; }\n"
    "p.meaning, figcaption { color: #333; }\n"
    ".columns { display: grid; grid-template-columns: 1.12fr 1fr; gap: 0 1.2em; }\n"
    ".columns > div { min-width: 0; } .columns table { width: 100%; }\n"
    "figure { margin: 0.4em 0 0; } svg { max-width: 100%; height: auto; }\n"
    "section.incomplete { border: 3px solid #c62828; padding: 0 0.8em 0.3em; margin: 0.6em 0; }\n"
    "section.incomplete h2 { color: #c62828; margin-top: 0.3em; }\n"
    "div.summary { display: flex; flex-wrap: wrap; gap: 0 2em; align-items: flex-start; }\n"
    "table.summary th { font-weight: normal; } table.summary td { min-width: 4em; }\n"
    "footer.signatures { display: grid; grid-template-columns: repeat(auto-fit, minmax(9em, 1fr)); gap: 0 2em;"
    " margin-top: 0.3em; break-inside: avoid; }\n"
    "div.drawing { display: flex; flex-wrap: wrap; align-items: flex-end; gap: 0 1.5em; }\n"
    "div.drawing > figure { flex: none; max-width: 100%; } div.drawing > footer { flex: 1 1 12em; }\n"
    "footer.signatures p { display: flex; margin: 0; padding-top: 1.3em; }\n"
    "footer.signatures p::after { content: \"\"; flex: 1; border-bottom: 1px solid #111; margin-left: 0.4em; }\n"
    "@page { margin: 15mm; @bottom-center { content: \"Page \" counter(page) \" of \" counter(pages);"
    " font-family: sans-serif; font-size: 8pt; } }\n"
    "@media print {\n"
    "  body { margin: 0; max-width: none; font-size: 9pt; }\n"
    "  table, pre, p.meaning { font-size: 8.5pt; line-height: 1.12; }\n"
    "  h1 { font-size: 1.3em; } h2 { font-size: 1.1em; }\n"
    "  table, pre, figure, tr { break-inside: avoid; }\n"
    "  table.bores { break-inside: auto; } section.details > section { break-inside: avoid; }\n"
    "  h2, h3 { break-after: avoid; }\n"
    "}\n"
    "</style>\n";

// These names are the colour selectors of the style sheet, so a change must be made in both
// places.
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

// A null value drops the whole entry, which is how a header field that was not given stays off the
// page; an empty string would still get its line. The name is written unescaped.
void field(std::string& out, const char* name, const char* value) {
  if (value != nullptr) out += std::string("<dt>") + name + "</dt><dd>" + xml_escaped(value) + "</dd>\n";
}

}  // namespace

// Leaves the body open for the caller, who ends the page with kPageEnd. The style text goes in
// raw, so it must never hold < or &, which an XML parser would take for markup.
std::string page_head(const std::string& title) {
  // Written so that an XML parser reads it too: every element closed.
  return "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<meta "
         "charset=\"utf-8\"/>\n"
         "<title>" +
         xml_escaped(title) + "</title>\n" + kStyle + "</head>\n<body>\n";
}

std::string header_block(const RecordHeader& h, const Context& context, const std::string& what) {
  std::string out = "<header>\n<h1>Inspection record: " + xml_escaped(what) + "</h1>\n<dl class=\"header\">\n";
  // Puts the fields in page order: one with html_place 2 lands in the third slot, wherever it
  // stands in kRecordFields. The places must be distinct and run from 0 to one less than the
  // number of fields, since the next loop follows every pointer.
  std::array<const RecordField*, std::size(kRecordFields)> in_place{};
  for (const RecordField& f : kRecordFields) in_place[static_cast<std::size_t>(f.html_place)] = &f;
  for (const RecordField* f : in_place) {
    // A field kept off the page still takes up a place in the order.
    if ((f->shown & kInHtml) == 0) continue;
    // This field is recognised by its member pointer, and h.date is printed in place of the
    // member, so the entry appears even when no date was given.
    if (f->member == &RecordHeader::given_date) {  // the record's date, given or the run's
      out += std::string("<dt>") + f->label + "</dt><dd><time datetime=\"" + xml_escaped(h.date) + "\">" +
             xml_escaped(h.date) + "</time></dd>\n";
    } else {
      // The arrow binds first: f->member picks which string of the header to read, and field()
      // skips it if null.
      field(out, f->label, h.*f->member);
    }
  }
  out += std::string("<dt>Unit</dt><dd>") + (context.unit.inch ? "inch (in)" : "millimetre (mm)") + "</dd>\n";
  if (context.criteria.standard != nullptr) field(out, "Standard", context.criteria.standard->name);
  if (context.criteria.has_tolerance) {
    out += "<dt>Tolerance</dt><dd>" + xml_escaped(tolerance_text(context.criteria, kTypeset)) +
           " on the included angle</dd>\n";
  }
  // TAPER_VERSION is joined to its neighbours as adjacent literals, so it must be defined as a
  // string literal.
  out += "<dt>Tool</dt><dd>taper-report " TAPER_VERSION "</dd>\n";
  return out + "</dl>\n</header>\n";
}

// Rounding for the eye loses nothing for a program: 1.43250017 can read "1.4325 deg" while the
// value attribute carries the number itself. `shown` is escaped here, so pass plain text; markup
// would appear as characters.
std::string datum(double x, const std::string& shown) {
  return "<data value=\"" + shortest(x) + "\">" + xml_escaped(shown) + "</data>";
}

std::string figure(double x, const std::string& shown) { return "<td class=\"number\">" + datum(x, shown) + "</td>"; }

// An empty text stays empty, so a missing reason does not become a lone full stop. The emptiness
// test must come first, because back() needs a character. A text that already ends in a full stop
// would get a second.
std::string sentence(const std::string& text) { return text.empty() || text.back() == '?' ? text : text + "."; }

// Only the label is escaped. `cells` must be complete td elements whose contents are escaped
// already.
std::string row(const std::string& label, const std::string& cells) {
  return "<tr><th scope=\"row\">" + xml_escaped(label) + "</th>" + cells + "</tr>\n";
}

// No lines give an empty string, which bore_block relies on to leave out the decision table.
std::string line_rows(const std::vector<FigureLine>& lines) {
  std::string out;
  for (const FigureLine& line : lines) {
    const std::string words = xml_escaped(line.shown);
    // NaN means that the line has no single figure, so it gets a plain cell. Otherwise the data
    // element wraps all the words, not just the digits.
    out += row(line.label, std::isnan(line.exact)
                               ? "<td>" + words + "</td>"
                               : "<td><data value=\"" + shortest(line.exact) + "\">" + words + "</data></td>");
  }
  return out;
}

std::string block_table(const FigureBlock& block) {
  if (block.heading.empty()) return "";
  return "<h3>" + xml_escaped(block.heading) + "</h3>\n<table>\n<tbody>\n" + line_rows(block.lines) +
         "</tbody>\n</table>\n";
}

std::string verdict_mark(Verdict v) {
  const char* name = verdict_name(v);
  // The null check must come before the concatenation, since adding a null pointer to a string is
  // undefined.
  if (name == nullptr) return "";
  return std::string("<strong class=\"verdict ") + verdict_class(v) + "\">" + name + "</strong>";
}

std::string verdict_reason(double deviation, double U, const Judgement& j, const Criteria& c) {
  return sentence(verdict_sentence(deviation, U, j, c, kTypeset));
}

// With a tolerance of ±10″ and U of 3″, a deviation of 6″ reaches 9″ at most and conforms; 8″
// spans 5″ to 11″ and is in doubt; 14″ starts at 11″ and does not conform.
std::string verdict_meaning() {
  return "<p class=\"meaning\">The verdicts follow ISO 14253-1: a bore conforms only when its deviation with its "
         "expanded uncertainty U lies inside the tolerance, does not conform only when it lies wholly outside "
         "it, and is in doubt otherwise.</p>\n";
}

std::string inline_svg(const std::string& svg) {
  // Everything before the first svg tag goes, since an XML declaration may stand only at the very
  // start of a document. A text without the tag is returned whole.
  const std::size_t start = svg.find("<svg");
  return start == std::string::npos ? svg : svg.substr(start);
}

// The paragraphs hold only their labels; the rule to sign on is drawn by the style sheet after
// each one.
std::string signatures() {
  return "<footer class=\"signatures\">\n<p>Measured by</p>\n<p>Checked by</p>\n<p>Date</p>\n</footer>\n";
}

}  // namespace taper::html
