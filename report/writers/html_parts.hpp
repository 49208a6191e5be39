// What the printable records are made of: the page's head and styles, the
// header, the cells that carry a figure, the verdict's mark and what it
// means, the bore's block, the signature lines. Pure: each returns or
// appends text.
#ifndef REPORT_WRITERS_HTML_PARTS_HPP
#define REPORT_WRITERS_HTML_PARTS_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/figures/batch.hpp"
#include "report/writers/capability_wording.hpp"
#include "report/writers/writer.hpp"

namespace taper::html {

// The page's head, its styles and the body's start, as XML reads it too.
std::string page_head(const std::string& title);

// The record's title and each header field that was given.
std::string header_block(const RecordHeader& header, const Context& context, const std::string& what);

// A figure as the page holds it: the rounded value that a reader reads,
// and the exact one, as a program reads it, in its data element.
std::string datum(double x, const std::string& shown);

// A figure's cell.
std::string figure(double x, const std::string& shown);

// A sentence with its full stop, unless it asks.
std::string sentence(const std::string& text);

// A table row headed by `label`.
std::string row(const std::string& label, const std::string& cells);

// Labelled lines as rows, each figure in its data element; a line is words
// around its figure, so it is set as text, not as a number's cell.
std::string line_rows(const std::vector<FigureLine>& lines);

// A block as a heading and its table; nothing for an empty block.
std::string block_table(const FigureBlock& block);

// The verdict as a word in a box, coloured by its kind (it reads in black
// and white too); "" for none.
std::string verdict_mark(Verdict verdict);

// Why the verdict is what it is, as a sentence; "" for none.
std::string verdict_reason(double deviation, double U, const Judgement& judgement, const Criteria& criteria);

// What each verdict means, in one sentence.
std::string verdict_meaning();

// A drawing inside the page: its XML declaration goes.
std::string inline_svg(const std::string& svg);

// Everything about one bore: its verdict, readings, taper's result lines,
// the figures, the uncertainty, the nearest standards, the standard and the
// section drawing, under `heading`; with `meaning`, what the verdict means
// under it. `closing` goes beside the drawing where there is room, else
// under it: a page's signature lines.
std::string bore_block(const Bore& bore, const Context& context, const std::string& heading, bool meaning = false,
                       const std::string& closing = "");

// The summary's table, from the run's tally: the bores and their verdicts
// beside the smallest, mean and largest batch value; in a study the
// readings of the master, which have no verdicts.
std::string summary_table(const Tally& tally, const Context& context, std::string_view source);

// The headline of a batch with refused rows, and each refused row's item.
std::string incomplete_head(std::size_t refused);
std::string refused_item(std::size_t line, std::string_view id, std::string_view why);

// The bores table's head and end, and its line for a bore of one row or for
// a group.
std::string bores_table_head();
inline constexpr const char* kBoresTableEnd = "</tbody>\n</table>\n";
std::string bore_line(const Bore& bore, const BatchValue& value, const Context& context);
std::string group_line(const Group& group, const Context& context);

// A group's block: its verdict, its figures, a line for each reading and
// the section of its first reading; `readings` holds the lines that
// reading_line wrote.
std::string group_block(const Group& group, const std::string& readings, const Context& context);
std::string reading_line(const Bore& bore, const Context& context);

// A bore's table of readings: its head, a row for each reading (its label,
// its value as entered, marked where it was not entered, and its standard
// uncertainty by its kind), and its end.
std::string readings_table_head();
std::string reading_row(const std::string& label, double reading, const std::string& text, bool defaulted,
                        bool diameter, const Context& context);
inline constexpr const char* kReadingsTableEnd = "</tbody>\n</table>\n";

// The lines for signatures that end every record.
std::string signatures();

// The page's end.
inline constexpr const char* kPageEnd = "</body>\n</html>\n";

}  // namespace taper::html

#endif  // REPORT_WRITERS_HTML_PARTS_HPP
