// Two spheres seated in the bore, a small one and a large one, each with
// the depth to its top: taper's own way of measuring.
#include "report/escape.hpp"
#include "report/methods/methods.hpp"
#include "report/writers/drawings.hpp"
#include "report/writers/html_parts.hpp"
#include "report/writers/wording.hpp"

namespace taper {

namespace {

std::string measured_with(const Bore&) { return "two spheres"; }

bool takes(const Row& row) { return row.spheres.size() < 3; }

void figure(Bore& bore, const Context& context) {
  const SphereReadings& in = bore.row.readings;
  // Two spheres of one diameter are one place along the wall, whatever their
  // depths: they measure no angle.
  if (in.small_diameter == in.large_diameter) {
    bore.report.failure = kSameDiameters;
    return;
  }
  bore.measurement = measure(in);
  bore.report = describe(in, bore.measurement, context.unit);
  if (bore.report.failure == nullptr) {
    bore.appraisal = appraise(bore.measurement, bore.report, context.unit, context.criteria);
  }
}

void warn(Bore&, const Context&) {}

// The row's four readings in kReadingNames' order, as typed, with their
// labels: "small" and "large" name the spheres by size, so a pair typed
// large first reads "D1 large sphere".
constexpr const char* kTextLabels[2][4] = {
    {"D1 small sphere", "H1 depth to its top", "D2 large sphere", "H2 depth to its top"},
    {"D1 large sphere", "H1 depth to its top", "D2 small sphere", "H2 depth to its top"}};
constexpr const char* kRecordLabels[2][4] = {
    {"D1, small sphere", "H1, depth to its top", "D2, large sphere", "H2, depth to its top"},
    {"D1, large sphere", "H1, depth to its top", "D2, small sphere", "H2, depth to its top"}};

// Which set of labels the row's readings take: 1 when the large sphere was
// typed first.
std::size_t labels_of(const SphereReadings& in) { return in.large_diameter < in.small_diameter ? 1 : 0; }

double reading(const SphereReadings& in, std::size_t i) {
  const double values[4] = {in.small_diameter, in.small_depth, in.large_diameter, in.large_depth};
  return values[i];
}

void text_readings(std::string& out, const Bore& bore, const Context& context) {
  const Row& row = bore.row;
  out += '\n';
  for (std::size_t i = 0; i < 4; ++i)
    append_reading(out, kTextLabels[labels_of(row.readings)][i], row.texts[i], context.unit, row.was_defaulted(i));
}

void text_figures(std::string& out, const Bore& bore, const Context& context) {
  const Report& r = bore.report;
  const char* unit = context.unit.name;
  append_format(out, "Small sphere touches  the wall at depth %.4f %s\n", r.contact_depth_small, unit);
  append_format(out, "Large sphere touches  the wall at depth %.4f %s\n", r.contact_depth_large, unit);
}

void record_readings(std::string& out, const Bore& bore, const Context& context) {
  const Row& row = bore.row;
  out += html::readings_table_head();
  for (std::size_t i = 0; i < 4; ++i) {
    out += html::reading_row(kRecordLabels[labels_of(row.readings)][i], reading(row.readings, i),
                             std::string(row.texts[i]), row.was_defaulted(i), i % 2 == 0, context);
  }
  out += html::kReadingsTableEnd;
}

void record_figure_rows(std::string& out, const Bore& bore, const Context& context) {
  const Report& r = bore.report;
  const Unit& unit = context.unit;
  out += html::row("Small sphere's contact depth",
                   html::figure(r.contact_depth_small, length(r.contact_depth_small, unit)));
  out += html::row("Large sphere's contact depth",
                   html::figure(r.contact_depth_large, length(r.contact_depth_large, unit)));
}

void record_blocks(std::string&, const Bore&, const Context&) {}

}  // namespace

const Method kTwoSpheres{measured_with, takes,        figure,          warn,
                         text_readings, text_figures, record_readings, record_figure_rows,
                         record_blocks, section_svg};

}  // namespace taper
