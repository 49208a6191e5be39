// The floor for taper-report's batches to CSV and to JSON: reads rows of
// id,d1,h1,d2,h2 (a header first) with from_chars, figures each with the
// project's own figure(), and writes every field of the schema with
// to_chars into one buffer, sent by one fwrite per 64 KiB. It knows its
// input: every row has an id, no field is quoted and no text needs
// escaping, no two rows share an id. Its output is taper-report's, byte
// for byte, for such a file.
//   batch_formats_floor csv|json <rows.csv >out
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "report/figures/fields.hpp"
#include "report/methods/methods.hpp"

namespace {

// Turns measurement rows from standard input into CSV or JSON on standard output. main cuts the
// input into lines, fills a taper::Row from each, has taper::figure work it out, and hands the
// resulting bore to taper::for_each_field with a visitor that writes what it is given. Csv,
// CsvNames and Json are those visitors; they share one Out by reference, but a new one is made for
// each row or nested object so that its comma flag starts afresh. The CSV header is written on
// meeting the input's header line, so it precedes the rows.
constexpr std::size_t kBlock = 64 * 1024;

// The buffer holds two blocks because block_done flushes only between rows: a row starts with less
// than one block used and has more than a block left, so a flush within a row happens only for a
// very long one.
class Out {
 public:
  // Sends the last, partly filled block. main's Out is static, so this runs at exit, before stdio
  // flushes stdout.
  ~Out() { flush(); }
  void put(std::string_view text) {
    if (used_ + text.size() > sizeof buffer_) flush();
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
  }
  void put(char c) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = c;
  }
  void number(double x) {
    // The shortest form that reads back as the same double takes at most 24 characters, as in
    // -2.2250738585072014e-308, so 32 bytes are enough and to_chars cannot run out of room.
    if (used_ + 32 > sizeof buffer_) flush();
    used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + sizeof buffer_, x).ptr - buffer_);
  }
  void block_done() {
    if (used_ >= kBlock) flush();
  }

 private:
  void flush() {
    std::fwrite(buffer_, 1, used_, stdout);
    used_ = 0;
  }
  char buffer_[2 * kBlock];
  std::size_t used_ = 0;
};

// Writes values only, by position, so each method must fill as many columns as its namesake in
// CsvNames names. A missing value still gets its separator, which leaves an empty cell.
struct Csv {
  Out& out;
  bool first = true;
  void separate() {
    if (!first) out.put(',');
    first = false;
  }
  void text(const char*, std::string_view value) { separate(), out.put(value); }
  void number(const char*, double value) { separate(), out.number(value); }
  void none(const char*) { separate(); }
  void boolean(const char*, bool value) { separate(), out.put(value ? "true" : "false"); }
  void list(const char*, std::span<const std::string> items) {
    separate();
    // The comma operator binds loosest, so the item is written on every pass and the conditional
    // decides only the separator: a and b give "a; b". void() gives both arms the same type.
    for (std::size_t i = 0; i < items.size(); ++i) i > 0 ? out.put("; ") : void(), out.put(items[i]);
  }
  void name_list(const char*, std::span<const char* const> names) {
    separate();
    for (std::size_t i = 0; i < names.size(); ++i) i > 0 ? out.put(' ') : void(), out.put(names[i]);
  }
  // CSV has room for the first entry alone. The difference goes from degrees to arcseconds: 0.01
  // becomes 36.
  void nearest(const taper::NearStandard (&list)[taper::kNearestCount], const bool (&)[taper::kNearestCount]) {
    text("", list[0].standard->name);
    number("", list[0].included_angle_difference * 3600);
  }
  // The count and four empty cells make five columns, which must agree with kFormFieldNames in the
  // header.
  void form(const taper::Bore& bore, const taper::Context&) {  // two spheres: no form
    number("", static_cast<double>(bore.sphere_count()));
    for (int i = 0; i < 4; ++i) none("");
  }
};

struct CsvNames {
  Out& out;
  bool first = true;
  void name(std::string_view field) {
    if (!first) out.put(',');
    first = false;
    out.put(field);
  }
  void text(const char* f, std::string_view) { name(f); }
  void number(const char* f, double) { name(f); }
  void none(const char* f) { name(f); }
  void boolean(const char* f, bool) { name(f); }
  void list(const char* f, std::span<const std::string>) { name(f); }
  void name_list(const char* f, std::span<const char* const>) { name(f); }
  void nearest(const taper::NearStandard (&)[taper::kNearestCount], const bool (&)[taper::kNearestCount]) {
    name("nearest"), name("nearest_difference_arcsec");
  }
  void form(const taper::Bore&, const taper::Context&) {
    for (const char* field : taper::kFormFieldNames) name(field);
  }
};

struct Json {
  Out& out;
  bool first = true;
  void key(std::string_view name) {
    if (!first) out.put(',');
    first = false;
    out.put('"'), out.put(name), out.put("\":");
  }
  void string(std::string_view value) { out.put('"'), out.put(value), out.put('"'); }
  void text(const char* name, std::string_view value) { key(name), string(value); }
  void number(const char* name, double value) {
    key(name);
    // JSON has no notation for infinity or NaN, so these become null.
    std::isfinite(value) ? out.number(value) : out.put("null");
  }
  void none(const char* name) { key(name), out.put("null"); }
  void boolean(const char* name, bool value) { key(name), out.put(value ? "true" : "false"); }
  void list(const char* name, std::span<const std::string> items) {
    key(name), out.put('[');
    for (std::size_t i = 0; i < items.size(); ++i) i > 0 ? out.put(',') : void(), string(items[i]);
    out.put(']');
  }
  void name_list(const char* name, std::span<const char* const> names) {
    key(name), out.put('[');
    for (std::size_t i = 0; i < names.size(); ++i) i > 0 ? out.put(',') : void(), string(names[i]);
    out.put(']');
  }
  void nearest(const taper::NearStandard (&list)[taper::kNearestCount], const bool (&within)[taper::kNearestCount]) {
    key("nearest"), out.put('[');
    for (int i = 0; i < taper::kNearestCount; ++i) {
      if (i > 0) out.put(',');
      out.put('{');
      // A new Json on the same Out starts without a comma, and leaves the outer object's flag
      // alone.
      Json item{out};
      item.text("name", list[i].standard->name);
      item.number("included_angle_deg", list[i].included_angle);
      item.number("difference_arcsec", list[i].included_angle_difference * 3600);
      item.boolean("within_uncertainty", within[i]);
      out.put('}');
    }
    out.put(']');
  }
  void form(const taper::Bore& bore, const taper::Context&) {  // two spheres: no form
    key("spheres"), out.put('[');
    // Json's own flag parts keys, not array elements, so the array keeps one of its own.
    bool any = false;
    taper::for_each_sphere(bore, [&](const taper::ReportedSphere& s) {
      if (any) out.put(',');
      any = true;
      out.put('{');
      Json sphere{out};
      sphere.number("d", s.d);
      sphere.number("h", s.h);
      sphere.number("contact_depth", s.contact_depth);
      sphere.none("residual");
      sphere.none("wall_deviation");
      out.put('}');
    });
    out.put(']');
    key("form"), out.put('{');
    Json form{out};
    form.number("n", static_cast<double>(bore.sphere_count()));
    for (const char* name : {"straightness", "angle_change_arcsec", "U_angle_change_arcsec", "shape"}) form.none(name);
    out.put('}');
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Any other argument, or none, selects CSV.
  const bool json = argc > 1 && std::strcmp(argv[1], "json") == 0;
  const taper::Criteria criteria = taper::default_criteria(taper::kInch);
  const taper::Context context{taper::kInch, criteria};
  static Out out;
  static char in[kBlock + 1024];
  std::size_t kept = 0, line = 0;
  for (ssize_t got; (got = ::read(0, in + kept, sizeof in - kept)) > 0;) {
    const char* p = in;
    const char* end = in + kept + static_cast<std::size_t>(got);
    for (const char* eol; (eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
         p = eol + 1) {
      if (++line == 1) {
        if (!json) {
          taper::Bore any{};
          // Only the names are wanted from this blank bore, but its standard pointers are set to a
          // real entry for the walk.
          for (auto& n : any.report.nearest) n.standard = &taper::standard_tapers()[0];
          taper::for_each_field(any, context, nullptr, CsvNames{out});
          // These three columns are not among the visited fields; each row closes them with false,
          // 1 and an empty cell.
          out.put(",group,n,s_included_angle_arcsec\n");
        }
        continue;
      }
      const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(eol - p)));
      taper::Row row{std::string_view(p, static_cast<std::size_t>(comma - p)), line, {}};
      // In the order of the input's columns, d1, h1, d2, h2.
      double* readings[4] = {&row.readings.small_diameter, &row.readings.small_depth, &row.readings.large_diameter,
                             &row.readings.large_depth};
      const char* q = comma + 1;
      for (std::size_t i = 0; i < 4; ++i) {
        // find returns eol when no comma is left, which ends the fourth reading.
        const char* stop = std::find(q, eol, ',');
        std::from_chars(q, stop, *readings[i]);
        // The views point into in, whose bytes the memmove below shifts, so a row is figured and
        // written before then.
        row.texts[i] = std::string_view(q, static_cast<std::size_t>(stop - q));
        q = stop + 1;
      }
      const taper::Bore bore = taper::figure(row, context);
      if (json) {
        out.put('{');
        taper::for_each_field(bore, context, nullptr, Json{out});
        out.put("}\n");
      } else {
        taper::for_each_field(bore, context, nullptr, Csv{out});
        out.put(",false,1,\n");
      }
      out.block_done();
    }
    // A line cut off by the end of the read moves to the front, and the next read continues it:
    // with 20 bytes left over, reading resumes at in + 20. The two ranges may overlap, hence
    // memmove.
    kept = static_cast<std::size_t>(end - p);
    std::memmove(in, p, kept);
  }
  return 0;
}
