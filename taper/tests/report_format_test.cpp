/*
 * Checks the report's writers by reading their output back: JSON through a separate parser, CSV
 * through the program's own CsvReader, and text by searching for its lines. Most tests build a
 * bore from four readings with the local bore_of and append it to a string under an inch or
 * millimetre context. The writers append, so a string that serves twice is cleared in between.
 */
#include "taper/report_format.hpp"

#include "taper/csv_reader.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace taper {
namespace {

// The criteria stand before the contexts built from them, because constants in one file are
// initialised from the top down.
const Criteria kInchCriteria = default_criteria(kInch);
const Criteria kMillimetreCriteria = default_criteria(kMillimetre);
const Context kInches{kInch, kInchCriteria};
const Context kMillimetres{kMillimetre, kMillimetreCriteria};

// Appraises without looking at the report's failure first, so callers pass readings that give a
// report: a cone or a parallel bore.
Bore bore_of(std::string_view id, const SphereReadings& readings, const Context& context = kInches) {
  const Measurement m = measure(readings);
  const Report r = describe(readings, m, context.unit);
  return {id, readings, m, r, appraise(m, r, context.unit, context.criteria)};
}

TEST(JsonString, EscapedAsJsonRequires) {
  struct Case {
    int line;
    std::string_view text;
    const char* json;
  };
  // The length 3 is given by hand because a view made from a plain literal ends at the first NUL.
  // "\xff" stands apart from "a" because a is a hex digit and would join the escape. Bytes that
  // are not UTF-8 are replaced one by one, so the three bytes of the surrogate give three U+FFFD.
  const Case kCases[] = {
      {__LINE__, "A1", "\"A1\""},
      {__LINE__, "say \"x\"", "\"say \\\"x\\\"\""},
      {__LINE__, "a\\b", "\"a\\\\b\""},
      {__LINE__, "tab\tnl\ncr\r", "\"tab\\u0009nl\\u000acr\\u000d\""},
      {__LINE__, {"\0\x1f\x7f", 3}, "\"\\u0000\\u001f\x7f\""},  // DEL needs no escape
      {__LINE__, "caf\xc3\xa9 \xf0\x9f\x94\xa9", "\"caf\xc3\xa9 \xf0\x9f\x94\xa9\""},
      {__LINE__, "\xff" "a\xc3", "\"\xef\xbf\xbd" "a\xef\xbf\xbd\""},  // not UTF-8: U+FFFD each
      {__LINE__, "\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // a surrogate is no UTF-8
      {__LINE__, "\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                   // nor an overlong '/'
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
    // A JSON parser that checks UTF-8 takes every one of them.
    EXPECT_TRUE(nlohmann::json::accept(out));
  }
}

TEST(CsvField, QuotedOnlyWhereNeeded) {
  struct Case {
    int line;
    const char* text;
    const char* field;
  };
  // A comma, a quote or a line end calls for quotes, and a quote inside is doubled; spaces and
  // brackets alone do not, and an empty text stays empty.
  const Case kCases[] = {
      {__LINE__, "Morse 2", "Morse 2"},
      {__LINE__, "Metric, ISO 296 (1:20)", "\"Metric, ISO 296 (1:20)\""},
      {__LINE__, "a \"b\"", "\"a \"\"b\"\"\""},
      {__LINE__, "two\nlines", "\"two\nlines\""},
      {__LINE__, "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string out;
    append_csv_field(out, c.text);
    EXPECT_EQ(out, c.field);
  }
}

TEST(JsonRow, ReadsBackToTheFiguresOfTheReport) {
  // The id carries a quote, a line end and a byte that is not UTF-8, so the row as a whole is
  // tested on the escaping too.
  const Bore morse = bore_of("bore \"7\"\n\xff", {0.600, 1.6982, 0.675, 0.1588});
  std::string line;
  append_json_row(line, morse, kInches);
  // The first line end must be the last character: one let through raw from the id would be found
  // earlier.
  ASSERT_EQ(line.find('\n'), line.size() - 1);  // one object, one line
  const nlohmann::json j = nlohmann::json::parse(line);
  EXPECT_EQ(j["id"], "bore \"7\"\n\xef\xbf\xbd");
  EXPECT_EQ(j["unit"], "in");
  // Every figure reads back as the very double the report holds.
  EXPECT_EQ(j["d1"].get<double>(), 0.600);
  // Exact comparison is meant: a figure written with too few digits would read back as a
  // neighbouring double.
  EXPECT_EQ(j["half_angle_deg"].get<double>(), morse.measurement.half_angle);
  EXPECT_EQ(j["ratio"].get<double>(), morse.measurement.ratio);
  EXPECT_EQ(j["taper_per_foot"].get<double>(), morse.report.per_foot);
  EXPECT_EQ(j["face_diameter"].get<double>(), morse.report.face_diameter);
  EXPECT_EQ(j["contact_depth_large"].get<double>(), morse.report.contact_depth_large);
  EXPECT_EQ(j["diameter_sensitivity_arcsec"].get<double>(), morse.report.diameter_seconds);
  EXPECT_EQ(j["widens"], false);
  ASSERT_EQ(j["nearest"].size(), 3u);
  EXPECT_EQ(j["nearest"][0]["name"], "Morse 2");
  // 2.8614622 deg measured, 2 atan(0.59941 / 24) = 2.8613771 deg for Morse 2.
  EXPECT_NEAR(j["nearest"][0]["difference_arcsec"].get<double>(), 0.3064, 1e-4);
  const char* const kKeys[] = {"id", "unit", "d1", "h1", "d2", "h2", "half_angle_deg", "included_angle_deg",
                               "ratio", "taper_per_unit", "one_in", "taper_per_foot", "face_diameter",
                               "contact_depth_small", "contact_depth_large", "widens", "depth_sensitivity_arcsec",
                               "diameter_sensitivity_arcsec", "nearest", "u_half_angle_arcsec",
                               "U_included_angle_arcsec", "coverage", "u_depth", "u_diameter", "r_depth", "r_diameter",
                               "budget_depths", "budget_diameters", "U_taper_per_unit", "standard",
                               "standard_included_angle_deg", "deviation_arcsec", "gauge_line_depth",
                               "tolerance_low_arcsec", "tolerance_high_arcsec", "verdict"};
  // The order is checked in the raw line because the parsed object keeps its keys sorted. Each
  // search starts where the last key was found, so a key that comes too early is missed; the
  // quotes and colon keep "standard" from matching "standard_included_angle_deg".
  std::size_t at = 0;
  for (const char* key : kKeys) {  // these keys, in this order
    const std::size_t found = line.find(std::string("\"") + key + "\":", at);
    EXPECT_NE(found, std::string::npos) << key;
    at = found;
  }
  // The loop finds missing keys, this count finds additional ones; keys inside the nearest entries
  // are not counted.
  EXPECT_EQ(j.size(), std::size(kKeys));
}

TEST(JsonRow, FiguresThatABoreHasNot) {
  std::string line;
  // Equal diameters give a taper of 0, for which no finite x in 1:x exists, so the field is null
  // and not a number.
  append_json_row(line, bore_of("p", {0.5, 2, 0.5, 1}), kInches);  // parallel
  nlohmann::json j = nlohmann::json::parse(line);
  EXPECT_TRUE(j["one_in"].is_null());
  EXPECT_EQ(j["taper_per_unit"].get<double>(), 0);
  line.clear();
  // These are the prompts' default readings times 25.4; the cone is the same, but a taper per foot
  // is given only for inches.
  append_json_row(line, bore_of("m", {12.7, 50.8, 19.05, 25.4}, kMillimetres), kMillimetres);
  j = nlohmann::json::parse(line);
  EXPECT_TRUE(j["taper_per_foot"].is_null());
  EXPECT_EQ(j["unit"], "mm");
}

TEST(CsvRow, HeaderAndRowHaveOneFieldEach) {
  std::string out;
  append_csv_header(out, kMillimetres);
  // An empty id still takes its column; the nearest name holds a comma.
  append_csv_row(out, bore_of("", {0.5, 2, 0.5, 1}, kMillimetres), kMillimetres);
  // CsvReader reads from a descriptor, so the text goes into a file in memory. Writing leaves the
  // offset at its end, hence the seek back to 0 before reading.
  const int fd = ::memfd_create("csv", 0);
  ASSERT_EQ(::write(fd, out.data(), out.size()), static_cast<ssize_t>(out.size()));
  ::lseek(fd, 0, SEEK_SET);
  CsvReader reader(fd);
  ASSERT_EQ(reader.next(), CsvReader::Status::record);
  ASSERT_EQ(reader.size(), 40u);
  EXPECT_EQ(reader.field(0), "id");
  EXPECT_EQ(reader.field(19), "nearest_difference_arcsec");
  EXPECT_EQ(reader.field(39), "s_included_angle_arcsec");
  ASSERT_EQ(reader.next(), CsvReader::Status::record);
  ASSERT_EQ(reader.size(), 40u);
  // The two empty fields at the end are figures this bore has not: it is parallel, so it has no
  // 1:x, and it is in millimetres, so it has no taper per foot.
  const char* const kExpected[] = {"", "mm", "0.5", "2", "0.5", "1", "0", "0", "0", "0", "", ""};
  for (std::size_t i = 0; i < std::size(kExpected); ++i) EXPECT_EQ(reader.field(i), kExpected[i]) << i;
  EXPECT_EQ(reader.field(15), "false");
  // Nearest to a taper of 0 is the smallest in the table, 0.24 per foot against 0.25 for the inch
  // pin.
  EXPECT_EQ(reader.field(18), "Taper pin, metric (1:50)");
  EXPECT_EQ(reader.field(37), "false");  // a bore's row, not a group's
  EXPECT_EQ(reader.field(38), "1");
  EXPECT_EQ(reader.next(), CsvReader::Status::end);
  ::close(fd);
}

TEST(TextReport, StandardsInTheTablesOrderAndOnlyNearOnesCalledNearest) {
  // A bore of Jacobs 6's taper, 0.6229 per foot: Morse 4 follows it, then
  // Morse 4-1/2 and Morse 7 tie at 0.6240 and the earlier in the table wins,
  // though both were listed before nearer ones pushed them down.
  const double tangent = 0.6229 / 24, sine = tangent / std::sqrt(1 + tangent * tangent);
  // The upper centre lies at 3 + 0.25 and the radii differ by 0.05, so the centres must be 0.05 /
  // sine apart. Taking that and the large radius 0.3 from 3.25 leaves 2.95 - 0.05 / sine, about
  // 1.023.
  const Bore b = bore_of("t", {0.5, 3, 0.6, 2.95 - 0.05 / sine});
  ASSERT_EQ(b.report.failure, nullptr);
  std::string out;
  append_text_report(out, b, kInches);
  // The space after each name keeps "Morse 4" from matching "Morse 4-1/2".
  const std::size_t first = out.find("  Jacobs 6 "), second = out.find("  Morse 4 "),
                    third = out.find("  Morse 4-1/2 ");
  ASSERT_NE(third, std::string::npos) << out;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(out.find("  Morse 7 "), std::string::npos);
  EXPECT_NE(out.find("\nNearest standard tapers "), std::string::npos);

  out.clear();
  // The centres lie at 1.625 and 1.375, 0.25 apart, and the radii differ by 0.125. The steepest
  // standard, 7:24, includes only about 16.6 degrees, so none is within 0.5.
  const Bore steep = bore_of("s", {0.5, 1.375, 0.75, 1});  // sine 0.5: 60 degrees included
  ASSERT_EQ(steep.report.failure, nullptr);
  append_text_report(out, steep, kInches);
  EXPECT_NE(out.find("\nNo standard taper within 0.5 deg; the nearest are:\n"), std::string::npos);
  EXPECT_EQ(out.find("Nearest standard tapers"), std::string::npos);
}

}  // namespace
}  // namespace taper
