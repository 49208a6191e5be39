#include "report/escape.hpp"
#include "report/figures/batch.hpp"
#include "report/figures/fields.hpp"
#include "report/figures/units.hpp"
#include "report/writers/row_text.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"

namespace taper {

namespace {

struct CsvFields {
  RowText& out;
  bool first = true;
  void separate() {
    if (!first) out += ',';
    first = false;
  }
  void text(const char*, std::string_view value) {
    separate();
    out.csv_field(value);
  }
  void number(const char*, double value) {
    separate();
    out.number(value);
  }
  void none(const char*) { separate(); }
  void boolean(const char*, bool value) {
    separate();
    out.boolean(value);
  }
  // The texts joined by "; ", in one field.
  void list(const char* name, std::span<const std::string> items) {
    std::string joined;
    for (const std::string& item : items) {
      if (!joined.empty()) joined += "; ";
      joined += item;
    }
    text(name, joined);
  }
  // The names joined by a space, in one field.
  void name_list(const char* name, std::span<const char* const> names) {
    std::string joined;
    for (const char* n : names) {
      if (!joined.empty()) joined += ' ';
      joined += n;
    }
    text(name, joined);
  }
  void nearest(const NearStandard (&list)[kNearestCount], const bool (&)[kNearestCount]) {
    text("nearest", list[0].standard->name);
    number("nearest_difference_arcsec", list[0].included_angle_difference * kArcSecondsPerDegree);
  }
  void form(const Bore& bore, const Context& context) {
    number("n_spheres", static_cast<double>(bore.sphere_count()));
    write_form_figures(bore, context, *this);
  }
};

// The CSV header: each field's name.
struct FieldNames {
  std::string& out;
  bool first = true;
  void name(const char* field) {
    if (!first) out += ',';
    first = false;
    out += field;
  }
  void text(const char* field, std::string_view) { name(field); }
  void number(const char* field, double) { name(field); }
  void none(const char* field) { name(field); }
  void boolean(const char* field, bool) { name(field); }
  void list(const char* field, std::span<const std::string>) { name(field); }
  void name_list(const char* field, std::span<const char* const>) { name(field); }
  void nearest(const NearStandard (&)[kNearestCount], const bool (&)[kNearestCount]) {
    name("nearest");
    name("nearest_difference_arcsec");
  }
  void form(const Bore&, const Context&) {
    for (const char* field : kFormFieldNames) name(field);
  }
};

// A header row naming the fields, then one row per bore and per group:
// the fields of a JSON object, except that "nearest" is the nearest
// standard's name and "nearest_difference_arcsec" follows it, that
// "warnings" joins its texts with "; " (empty when there are none), that
// "defaulted" joins its names by a space, and that the columns "group",
// "n" and "s_included_angle_arcsec" tell a group's row from a bore's; and
// that the form is "n_spheres" with, of three spheres or more, its
// figures and shape, where the columns d1 to h2 hold the smallest sphere
// and the largest.
class CsvWriter final : public Writer {
 public:
  explicit CsvWriter(const RunInfo& run) : context_(run.context), record_(run.record) {}

  void begin(std::string& out) override {
    // The names come from the rows' own field list, so they cannot drift apart.
    Bore any{};
    any.report.nearest[0].standard = any.report.nearest[1].standard = any.report.nearest[2].standard =
        &standard_tapers()[0];
    for_each_field(any, context_, &record_, FieldNames{out});
    out += ",group,n,s_included_angle_arcsec\n";
  }

  void voided(std::string& out, const Bore& bore) override { this->bore(out, bore); }
  void bore(std::string& out, const Bore& bore) override {
    RowText row(out, &memo_);
    for_each_field(bore, context_, &record_, CsvFields{row});
    row += ",false,1,\n";
  }

  void bore_end(std::string& text, const Group& group) override {
    if (group.size() < 2) return;
    RowText out(text);
    CsvFields csv{out};
    csv.text("id", group.id());
    for_each_group_field(group, context_, record_, csv, true);
    out += ",true,";
    out += std::to_string(group.size());
    out += ',';
    out.number(group.s_included_angle());
    out += '\n';
  }

 private:
  const Context& context_;
  const RecordHeader& record_;
  NumberMemo memo_;  // of the bores' rows
};

}  // namespace

std::unique_ptr<Writer> make_csv_writer(const RunInfo& run) { return std::make_unique<CsvWriter>(run); }

// A header, then a row for each standard: its name, taper per foot,
// included angle, x of 1:x, gauge diameter (empty where none is published)
// in `unit`, the unit, and its aliases joined by "; ".
std::string standards_csv(const Unit& unit) {
  std::string text = "name,taper_per_foot,included_angle_deg,one_in,gauge_diameter,unit,aliases\n";
  for (const StandardTaper& s : standard_tapers()) {
    RowText out(text);
    CsvFields row{out};
    row.text("name", s.name);
    row.number("taper_per_foot", s.per_foot);
    row.number("included_angle_deg", included_angle_of(s.per_foot));
    row.number("one_in", 12 / s.per_foot);
    s.gauge_diameter > 0 ? row.number("gauge_diameter", gauge_diameter(s, unit)) : row.none("gauge_diameter");
    row.text("unit", unit.name);
    const std::vector<std::string_view> aliases = aliases_of(s);
    row.list("aliases", std::vector<std::string>(aliases.begin(), aliases.end()));
    out += '\n';
  }
  return text;
}

}  // namespace taper
