#include "report/escape.hpp"
#include "report/figures/fields.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"

namespace taper {

namespace {

struct CsvFields {
  std::string& out;
  bool first = true;
  void separate() {
    if (!first) out += ',';
    first = false;
  }
  void text(const char*, std::string_view value) {
    separate();
    append_csv_field(out, value);
  }
  void number(const char*, double value) {
    separate();
    append_number(out, value);
  }
  void none(const char*) { separate(); }
  void boolean(const char*, bool value) {
    separate();
    append_boolean(out, value);
  }
  void nearest(const NearStandard (&list)[kNearestCount], const bool (&)[kNearestCount]) {
    text("nearest", list[0].standard->name);
    number("nearest_difference_arcsec", list[0].included_angle_difference * 3600);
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
  void nearest(const NearStandard (&)[kNearestCount], const bool (&)[kNearestCount]) {
    name("nearest");
    name("nearest_difference_arcsec");
  }
};

// A header row naming the fields, then one row per bore and per group:
// the fields of a JSON object, except that "nearest" is the nearest
// standard's name and "nearest_difference_arcsec" follows it, and that the
// columns "group", "n" and "s_included_angle_arcsec" tell a group's row
// from a bore's.
class CsvWriter final : public Writer {
 public:
  explicit CsvWriter(const RunInfo& run) : context_(run.context) {}

  void begin(std::string& out) override {
    // The names come from the rows' own field list, so they cannot drift apart.
    Bore any{};
    any.report.nearest[0].standard = any.report.nearest[1].standard = any.report.nearest[2].standard =
        &standard_tapers()[0];
    for_each_field(any, context_, FieldNames{out});
    out += ",group,n,s_included_angle_arcsec\n";
  }

  void bore(std::string& out, const Bore& bore) override {
    for_each_field(bore, context_, CsvFields{out});
    out += ",false,1,\n";
  }

  void group(std::string& out, const Group& group) override {
    CsvFields csv{out};
    csv.text("id", group.id());
    for_each_group_field(group, context_, csv, true);
    out += ",true,";
    out += std::to_string(group.size());
    out += ',';
    append_number(out, group.s_included_angle());
    out += '\n';
  }

 private:
  const Context& context_;
};

}  // namespace

std::unique_ptr<Writer> make_csv_writer(const RunInfo& run) { return std::make_unique<CsvWriter>(run); }

}  // namespace taper
