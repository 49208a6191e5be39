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
  }
  return nullptr;
}

}  // namespace taper
