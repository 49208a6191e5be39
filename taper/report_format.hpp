// The report of a bore as text, as a CSV row and as a JSON Lines object:
// pure formatting, appended to a string that the caller writes out.
#ifndef TAPER_REPORT_FORMAT_HPP
#define TAPER_REPORT_FORMAT_HPP

#include <string>
#include <string_view>

#include "taper/report.hpp"

namespace taper {

// One bore with everything that is reported of it.
struct Bore {
  std::string_view id;  // the row's id, or its line number; "1" for a single bore
  SphereReadings readings;
  Measurement measurement;
  Report report;
};

// The text report that follows taper's result lines, from its blank line on.
void append_text_report(std::string& out, const Report& report, const Unit& unit);

// The CSV header row and a bore's row: the same fields as a JSON object,
// except that "nearest" is the nearest standard's name and
// "nearest_difference_arcsec" follows it.
void append_csv_header(std::string& out);
void append_csv_row(std::string& out, const Bore& bore, const Unit& unit);

// A bore as one JSON object on one line.
void append_json_row(std::string& out, const Bore& bore, const Unit& unit);

// `text` as a JSON string, quotes included: quotes, backslashes and control
// characters escaped, and each byte that is not part of valid UTF-8 written
// as U+FFFD.
void append_json_string(std::string& out, std::string_view text);

// `text` as a CSV field, quoted where it holds a comma, a quote or a line
// break.
void append_csv_field(std::string& out, std::string_view text);

// The shortest text that reads back as the same double.
void append_number(std::string& out, double x);

}  // namespace taper

#endif  // TAPER_REPORT_FORMAT_HPP
