/*
 * Turns the chosen output format into the function that serves it, one switch for the writers and
 * one for the listing of standard tapers.
 */
#include "report/writers/writer.hpp"

namespace taper {

std::unique_ptr<Writer> make_writer(Format format, const RunInfo& run) {
  switch (format) {
    case Format::text:
      return make_text_writer(run);
    case Format::csv:
      return make_csv_writer(run);
    case Format::json:
      return make_json_writer(run);
    case Format::html:
      return make_html_writer(run);
    case Format::svg:
      return make_svg_writer(run);
    case Format::summary:
      return make_summary_writer(run);
    case Format::session:
      return make_session_writer(run);
  }
  // Reached only when the format matches none of the cases, so the caller gets a null pointer.
  return nullptr;
}

std::string standards_list(Format format, const Unit& unit) {
  switch (format) {
    case Format::text:
      return standards_table(unit);
    case Format::csv:
      return standards_csv(unit);
    case Format::json:
      return standards_json(unit);
    // These four have no listing of the standards: the result is empty.
    case Format::html:
    case Format::svg:
    case Format::summary:
    case Format::session:
      break;
  }
  return "";
}

}  // namespace taper
