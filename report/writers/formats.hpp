// The formats of the report that -f picks, one row each: its writer, its
// list of standards, and what the command line and the run need to know of
// it. Nothing outside the table tells formats apart. The run's other
// outputs, the drawing (--svg), the summary (--summary) and a session's
// lines (--session), are each chosen by an option of their own and made by
// their own factory in writer.hpp.
#ifndef REPORT_WRITERS_FORMATS_HPP
#define REPORT_WRITERS_FORMATS_HPP

#include <span>
#include <string>
#include <string_view>

#include "report/writers/writer.hpp"

namespace taper {

enum class Format { text, csv, json, html };

struct FormatRow {
  const char* name;  // as -f takes it
  Format format;
  MakeWriter make;
  // --list-standards in this format, with the gauge diameters in the unit;
  // nullptr where the format has none, and the list is refused in it.
  std::string (*standards)(const Unit& unit);
  bool rows_alone;         // a row's text depends on its bore alone: workers may write it ahead
  bool prompts_on_stdout;  // the title and prompts share standard output with the report (but with --output)
  bool needs_date;         // the record shows the date, so a bad SOURCE_DATE_EPOCH stops the run
  bool names_beyond;       // a batch's report ends with its summary, which names the bores beyond the control limits
};

// Every format, text (the default) first, in the order the messages name
// them.
std::span<const FormatRow> formats();

// The row of a format.
const FormatRow& format_row(Format format);

// The row that -f names, or nullptr.
const FormatRow* find_format(std::string_view name);

}  // namespace taper

#endif  // REPORT_WRITERS_FORMATS_HPP
