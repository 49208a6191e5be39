#include "report/writers/formats.hpp"

#include <cstddef>
#include <iterator>

namespace taper {

namespace {

// Text and the record are read by people, who see the prompts beside the
// text; CSV and JSON Lines are data, one row per bore whatever came before,
// and the record is a page whose header shows the date.
constexpr FormatRow kFormats[] = {
    // name, format, writer, standards, rows alone, prompts on stdout, needs date, names beyond
    {"text", Format::text, make_text_writer, standards_table, false, true, false, true},
    {"csv", Format::csv, make_csv_writer, standards_csv, true, false, false, false},
    {"json", Format::json, make_json_writer, standards_json, true, false, false, false},
    {"html", Format::html, make_html_writer, nullptr, false, false, true, true},
};

// Each row at its format's place, so that a format finds its row at once.
constexpr bool in_enum_order() {
  for (std::size_t i = 0; i < std::size(kFormats); ++i) {
    if (static_cast<std::size_t>(kFormats[i].format) != i) return false;
  }
  return true;
}
static_assert(in_enum_order());

}  // namespace

std::span<const FormatRow> formats() { return kFormats; }

const FormatRow& format_row(Format format) { return kFormats[static_cast<std::size_t>(format)]; }

const FormatRow* find_format(std::string_view name) {
  for (const FormatRow& row : kFormats) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace taper
