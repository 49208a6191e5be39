#include "taper/report_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "taper/utf8.hpp"

namespace taper {

namespace {

// Appends printf-style text. Each format is a literal that the compiler
// checks against its arguments.
[[gnu::format(printf, 2, 3)]] void append_format(std::string& out, const char* format, ...) {
  char line[512];  // every format below holds at most two numbers of the report
  std::va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  if (static_cast<std::size_t>(length) < sizeof line) {
    out.append(line, static_cast<std::size_t>(length));
    return;
  }
  // A figure of hundreds of digits: format again at its length.
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(length) + 1);
  va_start(args, format);
  std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, args);
  va_end(args);
  out.resize(start + static_cast<std::size_t>(length));
}

void append_nearest_table(std::string& out, const Report& r, const Unit& unit) {
  const char* first = r.near_match ? "\nNearest standard tapers"
                                   : "\nNo standard taper within 0.5 deg; the nearest are:\n                       ";
  if (unit.inch) {
    append_format(out, "%s       per foot      diff.  included angle        diff.\n", first);
  } else {
    append_format(out, "%s    on diameter      diff.  included angle        diff.\n", first);
  }
  for (const NearStandard& n : r.nearest) {
    // In millimetres the standards are compared on diameter per unit of length.
    const double scale = unit.inch ? 1 : 1.0 / 12;
    append_format(out, unit.inch ? "  %-26s %9.5f %+10.5f %11.4f deg %+8.4f deg\n"
                                 : "  %-26s %9.6f %+10.6f %11.4f deg %+8.4f deg\n",
                  n.standard->name, n.standard->per_foot * scale, n.per_foot_difference * scale, n.included_angle,
                  n.included_angle_difference);
  }
}

void append_boolean(std::string& out, bool b) { out += b ? "true" : "false"; }

// The fields of a row in order, each written by the caller's writer; `none`
// stands for a figure that the bore does not have.
template <typename Writer>
void for_each_field(const Bore& bore, const Unit& unit, Writer&& write) {
  const Measurement& m = bore.measurement;
  const Report& r = bore.report;
  const bool parallel = r.per_unit == 0;
  write.text("id", bore.id);
  write.text("unit", unit.name);
  write.number("d1", bore.readings.small_diameter);
  write.number("h1", bore.readings.small_depth);
  write.number("d2", bore.readings.large_diameter);
  write.number("h2", bore.readings.large_depth);
  write.number("half_angle_deg", m.half_angle);
  write.number("included_angle_deg", m.included_angle);
  write.number("ratio", m.ratio);
  write.number("taper_per_unit", r.per_unit);
  parallel ? write.none("one_in") : write.number("one_in", r.one_in);
  unit.inch ? write.number("taper_per_foot", r.per_foot) : write.none("taper_per_foot");
  write.number("face_diameter", r.face_diameter);
  write.number("contact_depth_small", r.contact_depth_small);
  write.number("contact_depth_large", r.contact_depth_large);
  write.boolean("widens", r.widens);
  write.number("depth_sensitivity_arcsec", r.depth_seconds);
  write.number("diameter_sensitivity_arcsec", r.diameter_seconds);
  write.nearest(r.nearest);
}

struct CsvWriter {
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
  void nearest(const NearStandard (&list)[kNearestCount]) {
    text("nearest", list[0].standard->name);
    number("nearest_difference_arcsec", list[0].included_angle_difference * 3600);
  }
};

struct JsonWriter {
  std::string& out;
  void key(std::string_view name) {
    if (out.back() != '{') out += ',';
    out += '"';
    out += name;
    out += "\":";
  }
  void text(const char* name, std::string_view value) {
    key(name);
    append_json_string(out, value);
  }
  void number(const char* name, double value) {
    key(name);
    append_number(out, value);
  }
  void none(const char* name) {
    key(name);
    out += "null";
  }
  void boolean(const char* name, bool value) {
    key(name);
    append_boolean(out, value);
  }
  void nearest(const NearStandard (&list)[kNearestCount]) {
    key("nearest");
    out += '[';
    for (const NearStandard& n : list) {
      if (&n != list) out += ',';
      out += '{';
      text("name", n.standard->name);
      number("included_angle_deg", n.included_angle);
      number("difference_arcsec", n.included_angle_difference * 3600);
      out += '}';
    }
    out += ']';
  }
};

}  // namespace

void append_text_report(std::string& out, const Report& r, const Unit& unit) {
  out += '\n';
  if (r.widens) out += "The large sphere lies deeper: the bore widens going in.\n";
  if (r.per_unit == 0) {
    out += "Taper on diameter     0 per unit of length: a parallel bore\n";
  } else {
    append_format(out, "Taper on diameter     %.6f per unit of length = 1:%.3f\n", r.per_unit, r.one_in);
  }
  if (unit.inch) {
    append_format(out, "Taper per foot        %.4f (inches of diameter per foot, for inch readings)\n", r.per_foot);
  }
  append_format(out, "Included angle        %d deg %02d' %04.1f\"\n", r.degrees, r.minutes, r.seconds);
  append_format(out, "Diameter at depth 0   %.4f %s\n", r.face_diameter, unit.name);
  append_format(out, "Small sphere touches  the wall at depth %.4f %s\n", r.contact_depth_small, unit.name);
  append_format(out, "Large sphere touches  the wall at depth %.4f %s\n", r.contact_depth_large, unit.name);
  append_nearest_table(out, r, unit);
  append_format(out, "\nAn error of %g %s in one reading moves the half angle by\n", unit.step, unit.name);
  append_format(out, "  one depth             %7.2f seconds of arc\n", r.depth_seconds);
  append_format(out, "  one sphere diameter   %7.2f seconds of arc\n", r.diameter_seconds);
  if (r.depth_seconds > 0) {
    append_format(out, "so the sphere diameters must be known %.1f times better than the depths.\n",
                  r.diameter_seconds / r.depth_seconds);
  }
}

void append_csv_header(std::string& out) {
  out +=
      "id,unit,d1,h1,d2,h2,half_angle_deg,included_angle_deg,ratio,taper_per_unit,one_in,taper_per_foot,"
      "face_diameter,contact_depth_small,contact_depth_large,widens,depth_sensitivity_arcsec,"
      "diameter_sensitivity_arcsec,nearest,nearest_difference_arcsec\n";
}

void append_csv_row(std::string& out, const Bore& bore, const Unit& unit) {
  for_each_field(bore, unit, CsvWriter{out});
  out += '\n';
}

void append_json_row(std::string& out, const Bore& bore, const Unit& unit) {
  out += '{';
  for_each_field(bore, unit, JsonWriter{out});
  out += "}\n";
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_length(text, i);
    const auto byte = static_cast<unsigned char>(text[i]);
    if (length == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD, in place of a byte that is not UTF-8
      ++i;
      continue;
    }
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20) {
      char escape[sizeof "\\u001f"];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  out += '"';
}

void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_number(std::string& out, double x) {
  char text[32];  // the longest shortest double is 24 characters: "-2.2250738585072014e-308"
  const auto [end, error] = std::to_chars(text, text + sizeof text, x);
  out.append(text, static_cast<std::size_t>(end - text));
}

}  // namespace taper
