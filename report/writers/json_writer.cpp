#include <cmath>

#include "report/escape.hpp"
#include "report/figures/batch.hpp"
#include "report/figures/fields.hpp"
#include "report/figures/units.hpp"
#include "report/writers/row_text.hpp"
#include "report/writers/wording.hpp"
#include "report/writers/writer.hpp"

namespace taper {

namespace {

struct JsonFields {
  RowText& out;
  void key(std::string_view name) {
    if (out.back() != '{') out += ',';
    out += '"';
    out += name;
    out += "\":";
  }
  void text(const char* name, std::string_view value) {
    key(name);
    out.json_string(value);
  }
  // JSON has no infinity: a figure that overflowed is null.
  void number(const char* name, double value) {
    key(name);
    if (std::isfinite(value)) {
      out.number(value);
    } else {
      out += "null";
    }
  }
  void none(const char* name) {
    key(name);
    out += "null";
  }
  void boolean(const char* name, bool value) {
    key(name);
    out.boolean(value);
  }
  void list(const char* name, std::span<const std::string> items) {
    key(name);
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out += ',';
      out.json_string(items[i]);
    }
    out += ']';
  }
  void name_list(const char* name, std::span<const char* const> names) {
    key(name);
    out += '[';
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out += ',';
      out.json_string(names[i]);
    }
    out += ']';
  }
  void nearest(const NearStandard (&list)[kNearestCount], const bool (&within)[kNearestCount]) {
    key("nearest");
    out += '[';
    for (int i = 0; i < kNearestCount; ++i) {
      if (i > 0) out += ',';
      out += '{';
      text("name", list[i].standard->name);
      number("included_angle_deg", list[i].included_angle);
      number("difference_arcsec", list[i].included_angle_difference * kArcSecondsPerDegree);
      boolean("within_uncertainty", within[i]);
      out += '}';
    }
    out += ']';
  }
  // A figure that the bore has not is null.
  void maybe(const char* name, double value) { std::isnan(value) ? none(name) : number(name, value); }
  void form(const Bore& bore, const Context& context) {
    key("spheres");
    out += '[';
    for_each_sphere(bore, [&](const ReportedSphere& s) {
      if (out.back() != '[') out += ',';
      out += '{';
      number("d", s.d);
      number("h", s.h);
      number("contact_depth", s.contact_depth);
      maybe("residual", s.residual);
      maybe("wall_deviation", s.wall_deviation);
      out += '}';
    });
    out += ']';
    key("form");
    out += '{';
    number("n", static_cast<double>(bore.sphere_count()));
    write_form_figures(bore, context, *this);
    out += '}';
  }
};

// JSON Lines: one object per bore, with every field of the schema in
// figures/fields.hpp under its name (a figure the bore has not is null;
// "d1_text" to "h2_text" are the readings as entered; "defaulted" lists the
// names of those not entered, [] when all were; "operator", "part" and
// "date" are null when not given; "nearest" is a list of {name,
// included_angle_deg, difference_arcsec, within_uncertainty};
// "identified" is the standard size the bore is, by its angle and
// diameter, or null, and "identified_gauge_line_depth" the depth at which
// the bore has that size's gauge diameter; "warnings" is a list of texts,
// empty when the readings look like what was meant; "verdict" is null on
// the rows of a group; "spheres" lists every sphere as {d, h,
// contact_depth, residual, wall_deviation}, the last two null with two
// spheres, and "form" is {n, straightness, angle_change_arcsec,
// U_angle_change_arcsec, shape}, null but n with two spheres); and after a group's rows one object for the group,
// {"group":true, "id", "n", the means of the figures, the record's fields,
// the group's own U_included_angle_arcsec and verdict,
// s_included_angle_arcsec}.
class JsonWriter final : public Writer {
 public:
  explicit JsonWriter(const RunInfo& run) : context_(run.context), record_(run.record) {}

  void voided(std::string& out, const Bore& bore) override { this->bore(out, bore); }
  void bore(std::string& out, const Bore& bore) override {
    RowText row(out, &memo_);
    row += '{';
    for_each_field(bore, context_, &record_, JsonFields{row});
    row += "}\n";
  }

  void bore_end(std::string& text, const Group& group) override {
    if (group.size() < 2) return;
    RowText out(text);
    out += "{\"group\":true,\"id\":";
    out.json_string(group.id());
    out += ",\"n\":";
    out += std::to_string(group.size());
    JsonFields json{out};
    for_each_group_field(group, context_, record_, json, false);
    json.number("s_included_angle_arcsec", group.s_included_angle());
    out += "}\n";
  }

 private:
  const Context& context_;
  const RecordHeader& record_;
  NumberMemo memo_;  // of the bores' rows
};

}  // namespace

std::unique_ptr<Writer> make_json_writer(const RunInfo& run) { return std::make_unique<JsonWriter>(run); }

// JSON Lines, one object per standard: {name, taper_per_foot,
// included_angle_deg, one_in, gauge_diameter (in `unit`, null where none
// is published), unit, aliases (a list)}.
std::string standards_json(const Unit& unit) {
  std::string text;
  for (const StandardTaper& s : standard_tapers()) {
    RowText out(text);
    out += '{';
    JsonFields object{out};
    object.text("name", s.name);
    object.number("taper_per_foot", s.per_foot);
    object.number("included_angle_deg", included_angle_of(s.per_foot));
    object.number("one_in", 12 / s.per_foot);
    s.gauge_diameter > 0 ? object.number("gauge_diameter", gauge_diameter(s, unit)) : object.none("gauge_diameter");
    object.text("unit", unit.name);
    const std::vector<std::string_view> aliases = aliases_of(s);
    object.list("aliases", std::vector<std::string>(aliases.begin(), aliases.end()));
    out += "}\n";
  }
  return text;
}

}  // namespace taper
