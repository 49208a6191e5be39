/*
 * Feeds small made-up bores to the report's writers and reads back what they print: JSON through
 * nlohmann::json, CSV through the project's own CsvReader, and text, HTML and SVG by searching for
 * exact passages. Each test builds bores with bore_of under a context of unit and criteria, chains
 * them through a Feed, then takes the finished output from end(). What comes back is compared with
 * the figures held in the bore itself or with the field names the schema visitor yields, so a
 * field that is dropped, moved or badly escaped in a format shows up here.
 */
#include "report/escape.hpp"
#include "report/figures/fields.hpp"
#include "report/input/csv_reader.hpp"
#include "report/tests/feed.hpp"
#include "report/writers/wording.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace taper {
namespace {

// Objects at namespace scope in one file are initialised in the order they are defined, so the
// criteria must stay above the contexts built from them.
const Criteria kInchCriteria = default_criteria(kInch);
const Criteria kMillimetreCriteria = default_criteria(kMillimetre);
const Context kInches{kInch, kInchCriteria};
const Context kMillimetres{kMillimetre, kMillimetreCriteria};

using testing::Feed;

// Gives the feed's bore_of a default context in inches. A test in millimetres or with its own
// criteria has to pass its context here and the same one to Feed, or the bore is worked out under
// one set of criteria and written under another.
Bore bore_of(std::string_view id, const SphereReadings& readings, const Context& context = kInches) {
  return testing::bore_of(id, readings, context);
}

// The id holds a quote, a line break and a byte that is not valid UTF-8, so one row tries three
// escapes: the first two must come back as they were, the last as the replacement character
// U+FFFD.
TEST(JsonRow, ReadsBackToTheFiguresOfTheReport) {
  const Bore morse = bore_of("bore \"7\"\n\xff", {0.600, 1.6982, 0.675, 0.1588});
  const std::string line = Feed(Format::json, kInches).bore(morse).end();
  // A line break left raw inside the id would be found before the end, so this also proves that it
  // was escaped.
  ASSERT_EQ(line.find('\n'), line.size() - 1);  // one object, one line
  const nlohmann::json j = nlohmann::json::parse(line);
  EXPECT_EQ(j["id"], "bore \"7\"\n\xef\xbf\xbd");
  EXPECT_EQ(j["unit"], "in");
  // Every figure reads back as the very double the report holds.
  EXPECT_EQ(j["d1"].get<double>(), 0.600);
  // Equality is exact on purpose: the writer must print enough digits for the parser to arrive at
  // the same double, and a tolerance would hide a figure that was rounded.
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
  // The keys in the order they are written. The parsed object cannot show that order, as
  // nlohmann::json sorts its keys by default, so the raw line is searched instead.
  const char* const kKeys[] = {"id",
                               "unit",
                               "d1",
                               "h1",
                               "d2",
                               "h2",
                               "half_angle_deg",
                               "included_angle_deg",
                               "ratio",
                               "taper_per_unit",
                               "one_in",
                               "taper_per_foot",
                               "face_diameter",
                               "contact_depth_small",
                               "contact_depth_large",
                               "widens",
                               "depth_sensitivity_arcsec",
                               "diameter_sensitivity_arcsec",
                               "nearest",
                               "identified",
                               "identified_gauge_line_depth",
                               "warnings",
                               "u_half_angle_arcsec",
                               "U_included_angle_arcsec",
                               "coverage",
                               "u_depth",
                               "u_diameter",
                               "r_depth",
                               "r_diameter",
                               "budget_depths",
                               "budget_diameters",
                               "u_fixed_arcsec",
                               "u_varying_arcsec",
                               "U_taper_per_unit",
                               "standard",
                               "standard_included_angle_deg",
                               "deviation_arcsec",
                               "gauge_line_depth",
                               "tolerance_low_arcsec",
                               "tolerance_high_arcsec",
                               "tolerance_grade",
                               "at_alpha_urad",
                               "tur",
                               "u_diameter_for_4_to_1",
                               "u_depth_for_4_to_1",
                               "verdict",
                               "d1_text",
                               "h1_text",
                               "d2_text",
                               "h2_text",
                               "defaulted",
                               "operator",
                               "part",
                               "date",
                               "spheres_id",
                               "gauge_id",
                               "remark",
                               "voided",
                               "spheres",
                               "form"};
  std::size_t at = 0;
  for (const char* key : kKeys) {  // these keys, in this order
    // The search starts at the key before, so a key out of its order is not found; from then on
    // the position is npos and the later keys fail too, which makes the first failure the one to
    // read. The quotes and colon keep "standard" from matching "standard_included_angle_deg".
    const std::size_t found = line.find(std::string("\"") + key + "\":", at);
    EXPECT_NE(found, std::string::npos) << key;
    at = found;
  }
  // The loop notices missing keys but not added ones; the count catches those.
  EXPECT_EQ(j.size(), std::size(kKeys));
}

TEST(JsonRow, FiguresThatABoreHasNot) {
  // Two spheres of one diameter measure no parallel bore: they are refused.
  EXPECT_STREQ(bore_of("p", {0.5, 2, 0.5, 1}).report.failure, kSameDiameters);
  // The readings are 0.5, 2, 0.75 and 1 inch in millimetres. Taper per foot has no meaning in this
  // unit, yet its key stays in the row with null, so a reader of the rows finds the same keys
  // whatever the unit.
  const std::string line =
      Feed(Format::json, kMillimetres).bore(bore_of("m", {12.7, 50.8, 19.05, 25.4}, kMillimetres)).end();
  const nlohmann::json j = nlohmann::json::parse(line);
  EXPECT_TRUE(j["taper_per_foot"].is_null());
  EXPECT_EQ(j["unit"], "mm");
}

TEST(JsonRow, AnOverflowedFigureIsNull) {
  Criteria criteria = default_criteria(kInch);
  // The number itself fits in a double, but its square would be 1e600, far over the largest double
  // of about 1.8e308, so the propagated uncertainty becomes infinite.
  criteria.u_depth = 1e300;  // u of the angle beyond any double
  const Context context{kInch, criteria};
  // The run refuses such a bore; a writer given one writes no inf.
  EXPECT_STREQ(bore_of("x", {0.6, 1.6982, 0.675, 0.1588}, context).report.failure,
               "the uncertainty of the angle is beyond the range of numbers");
  const std::string line = Feed(Format::json, context).bore(bore_of("x", {0.6, 1.6982, 0.675, 0.1588}, context)).end();
  // JSON has no notation for infinity, and parse would throw on one; accept turns that into a test
  // failure that prints the line.
  ASSERT_TRUE(nlohmann::json::accept(line)) << line;
  const nlohmann::json j = nlohmann::json::parse(line);
  EXPECT_TRUE(j["U_included_angle_arcsec"].is_null());
  // The input is finite and is still written in full: null stands for the figure that overflowed,
  // not for the reading behind it.
  EXPECT_EQ(j["u_depth"].get<double>(), 1e300);
  // Nor is it a budget that the correlations cancel.
  const std::string text = Feed(Format::text, context).bore(bore_of("x", {0.6, 1.6982, 0.675, 0.1588}, context)).end();
  EXPECT_NE(text.find("\n  Budget of u\u00b2        none: the uncertainty is beyond the range of numbers\n"),
            std::string::npos)
      << text;
}

// The budget says why there is none: u beyond the range of numbers,
// whether its squares overflow or fall to 0, or the correlations that
// cancel it.
TEST(TextReport, WhyTheBudgetIsNone) {
  // Three ways to end without a budget. 1e300 overflows when squared. Spheres about 1e160 apart
  // make u of the angle so small that its square lies under the smallest double, about 4.9e-324,
  // and becomes 0. With both correlations at 1 the two depths err together and so do the two
  // diameters; the angle rests on their differences, so the errors cancel.
  struct Case {
    int line;
    double u_depth, r_depth, r_diameter;
    SphereReadings readings;
    const char* why;
  };
  const char* const kBeyond = "the uncertainty is beyond the range of numbers";
  const Case kCases[] = {
      {__LINE__, 1e300, 0, 0, {0.6, 1.6982, 0.675, 0.1588}, kBeyond},
      {__LINE__, 0.0001, 0, 0, {0.6, 1e160, 0.675, 1e159}, kBeyond},  // huge depths: u's squares fall to 0
      {__LINE__, 0.0001, 1, 1, {0.6, 1.6982, 0.675, 0.1588}, "the correlations cancel every reading's uncertainty"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    Criteria criteria = default_criteria(kInch);
    criteria.u_depth = c.u_depth;
    criteria.r_depth = c.r_depth;
    criteria.r_diameter = c.r_diameter;
    const Context context{kInch, criteria};
    const std::string text = Feed(Format::text, context).bore(bore_of("x", c.readings, context)).end();
    // The line breaks at both ends of the passage pin the whole line, so nothing may follow the
    // reason.
    EXPECT_NE(text.find(std::string("\n  Budget of u\u00b2        none: ") + c.why + "\n"), std::string::npos) << text;
  }
}

// A row after other rows is the row it is alone, in each format whose rows
// the workers may write ahead: nothing of an earlier row's figures stays in
// a later one.
TEST(Writers, ARowAfterOthersAsAlone) {
  // The bores are chosen to differ in what they leave behind: "d" repeats the readings of "a"
  // after two others, "c" is far steeper, and the spheres of "e" differ by only 1e-9 in diameter,
  // which gives an angle close to 0.
  const Bore bores[] = {bore_of("a", {0.600, 1.6982, 0.675, 0.1588}), bore_of("b", {0.600, 1.6990, 0.675, 0.1588}),
                        bore_of("c", {0.500, 2.0, 0.750, 1.0}), bore_of("d", {0.600, 1.6982, 0.675, 0.1588}),
                        bore_of("e", {0.600, 1.0, 0.600000001, 0.9})};
  for (const FormatRow& row : formats()) {
    if (!row.rows_alone) continue;
    SCOPED_TRACE(row.name);
    const Format format = row.format;
    // A feed ended without a bore yields what the format writes apart from its rows. Cutting that
    // length off the front of each lone output leaves the bare row, so the rows can be joined
    // under a single header and compared with the output of one writer.
    const std::string header = Feed(format, kInches).end();
    Feed all(format, kInches);
    std::string alone = header;
    for (const Bore& b : bores) {
      all.bore(b);
      alone += Feed(format, kInches).bore(b).end().substr(header.size());
    }
    EXPECT_EQ(all.end(), alone);
  }
}

TEST(CsvRow, HeaderAndRowHaveOneFieldEach) {
  // An empty id still takes its column; the nearest name holds a comma: a
  // bore of 1.16 deg, 2 asin(0.005 / 0.495) (Python), beside 1:50's 1.15.
  const std::string out = Feed(Format::csv, kMillimetres).bore(bore_of("", {0.5, 2, 0.51, 1.5}, kMillimetres)).end();
  // CsvReader reads from a file descriptor, so the text goes into a file in memory. Writing leaves
  // the offset at the end, and without the seek back to 0 the reader would find no record.
  const int fd = ::memfd_create("csv", 0);
  ASSERT_EQ(::write(fd, out.data(), out.size()), static_cast<ssize_t>(out.size()));
  ::lseek(fd, 0, SEEK_SET);
  CsvReader reader(fd);
  ASSERT_EQ(reader.next(), CsvReader::Status::record);
  // 58 schema fields with one column each by name, one more for the nearest standard's difference,
  // five for the form and three for groups make 67. A new field shifts the column numbers after it
  // in the checks below.
  ASSERT_EQ(reader.size(), 67u);
  EXPECT_EQ(reader.field(0), "id");
  EXPECT_EQ(reader.field(19), "nearest_difference_arcsec");
  EXPECT_EQ(reader.field(22), "warnings");
  EXPECT_EQ(reader.field(33), "u_varying_arcsec");
  EXPECT_EQ(reader.field(47), "d1_text");
  EXPECT_EQ(reader.field(56), "gauge_id");
  EXPECT_EQ(reader.field(57), "remark");
  EXPECT_EQ(reader.field(58), "voided");
  EXPECT_EQ(reader.field(59), "n_spheres");
  EXPECT_EQ(reader.field(63), "shape");
  EXPECT_EQ(reader.field(66), "s_included_angle_arcsec");
  ASSERT_EQ(reader.next(), CsvReader::Status::record);
  ASSERT_EQ(reader.size(), 67u);
  // The readings come back in their shortest form, "2" and not "2.0", and the empty id still holds
  // the first place.
  const char* const kExpected[] = {"", "mm", "0.5", "2", "0.51", "1.5"};
  for (std::size_t i = 0; i < std::size(kExpected); ++i) EXPECT_EQ(reader.field(i), kExpected[i]) << i;
  EXPECT_NE(reader.field(10), "");  // one_in
  EXPECT_EQ(reader.field(11), "");  // no taper per foot in millimetres
  EXPECT_EQ(reader.field(15), "false");
  EXPECT_EQ(reader.field(18), "Taper pin, metric (1:50)");
  EXPECT_EQ(reader.field(20), "");   // no size has this angle
  EXPECT_EQ(reader.field(22), "");   // nor a warning
  EXPECT_EQ(reader.field(55), "");   // no pair of spheres named
  EXPECT_EQ(reader.field(57), "");   // no remark
  EXPECT_EQ(reader.field(58), "");   // nor a void
  EXPECT_EQ(reader.field(59), "2");  // two spheres, which measure no form
  EXPECT_EQ(reader.field(63), "");
  EXPECT_EQ(reader.field(64), "false");  // a bore's row, not a group's
  EXPECT_EQ(reader.field(65), "1");
  EXPECT_EQ(reader.next(), CsvReader::Status::end);
  ::close(fd);
}

TEST(TextReport, StandardsInTheTablesOrderAndOnlyNearOnesCalledNearest) {
  // A bore of Jacobs 6's taper, 0.6229 per foot: Morse 4 follows it, then
  // Morse 4-1/2 and Morse 7 tie at 0.6240 and the earlier in the table wins,
  // though both were listed before nearer ones pushed them down.
  const double tangent = 0.6229 / 24, sine = tangent / std::sqrt(1 + tangent * tangent);
  const Bore b = bore_of("t", {0.5, 3, 0.6, 2.95 - 0.05 / sine});
  ASSERT_EQ(b.report.failure, nullptr);
  std::string out = Feed(Format::text, kInches).bore(b).end();
  // The space after each name keeps "Morse 4" from matching "Morse 4-1/2". A name that is absent
  // gives npos, greater than any position found, so the comparisons below fail for it as well.
  const std::size_t first = out.find("  Jacobs 6 "), second = out.find("  Morse 4 "),
                    third = out.find("  Morse 4-1/2 ");
  ASSERT_NE(third, std::string::npos) << out;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(out.find("  Morse 7 "), std::string::npos);
  EXPECT_NE(out.find("\nNearest standard tapers "), std::string::npos);

  // The centres lie at 1.4208 + 0.25 = 1.6708 and 1 + 0.375 = 1.375, so 0.2958 apart, and the
  // radii differ by 0.125: the sine is 0.125 / 0.2958, about 0.4226, a half angle near 25 degrees.
  const Bore steep = bore_of("s", {0.5, 1.4208, 0.75, 1});  // sine 0.42262: 50 degrees included, 5 from 45
  ASSERT_EQ(steep.report.failure, nullptr);
  out = Feed(Format::text, kInches).bore(steep).end();
  EXPECT_NE(out.find("\nNo standard taper within 0.5 deg; the nearest are:\n"), std::string::npos);
  EXPECT_EQ(out.find("Nearest standard tapers"), std::string::npos);
}

// The schema's field names, in order, as the visitor sees them.
struct SchemaNames {
  std::vector<std::string> names;
  // for_each_field calls the member that suits a field's kind. Each of them keeps the name and
  // drops the value, so the list does not depend on the bore's figures.
  void text(const char* name, std::string_view) { names.emplace_back(name); }
  void number(const char* name, double) { names.emplace_back(name); }
  // A field without a value still adds its name; otherwise the list would be shorter than the
  // columns for a bore that lacks some figure.
  void none(const char* name) { names.emplace_back(name); }
  void boolean(const char* name, bool) { names.emplace_back(name); }
  void list(const char* name, std::span<const std::string>) { names.emplace_back(name); }
  void name_list(const char* name, std::span<const char* const>) { names.emplace_back(name); }
  // The nearest standards and the form arrive as one call each, though a writer may spread them
  // over several columns. The test that uses this list has to widen these two names itself.
  void nearest(const NearStandard (&)[kNearestCount], const bool (&)[kNearestCount]) { names.emplace_back("nearest"); }
  void form(const Bore&, const Context&) { names.emplace_back("form"); }
};

// Reads one CSV record back into its fields, with quoting undone by the project's reader. Without
// a record it returns an empty list, which then fails the caller's comparison of sizes or
// contents.
std::vector<std::string> csv_fields(const std::string& line) {
  const int fd = ::memfd_create("csv", 0);
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns one.
  EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ::lseek(fd, 0, SEEK_SET);
  CsvReader reader(fd);
  std::vector<std::string> fields;
  if (reader.next() == CsvReader::Status::record) {
    for (std::size_t i = 0; i < reader.size(); ++i) fields.emplace_back(reader.field(i));
  }
  ::close(fd);
  return fields;
}

// The same bores through every writer: each names every field of the
// schema, and a group's row lines up with a bore's.
TEST(Writers, EveryFormatWritesTheWholeSchema) {
  Criteria criteria = default_criteria(kInch);
  criteria.standard = &standard_tapers()[2];  // Morse 2
  criteria.has_tolerance = true;
  criteria.low = -10;
  criteria.high = 10;
  const Context context{kInch, criteria};
  // The third id carries a comma and quotes, which CSV must quote and the HTML and SVG pages must
  // escape.
  const Bore bores[] = {bore_of("A1", {0.6, 1.6982, 0.675, 0.1588}, context),
                        bore_of("A1", {0.6, 1.6990, 0.675, 0.1588}, context),
                        bore_of("B,\"2\"", {0.6, 1.7, 0.675, 0.16}, context)};
  Group group;
  group.add(bores[0], context);
  group.add(bores[1], context);
  Group single;
  single.add(bores[2], context);
  Tally tally;
  // Runs the same sequence through whichever writer is made: two readings of one bore, their
  // group, a bore by itself with its group of one, then a refused row. Each bore_end has to follow
  // the bores its group was built from.
  const auto feed = [&](MakeWriter make) {
    Feed writer(make, context, true);
    writer.bore(bores[0]).bore(bores[1]).bore_end(group).bore(bores[2]).bore_end(single).refused(9,
                                                                                                 "'x' is not a number");
    return writer.end(tally);
  };

  SchemaNames schema;
  // The expected names are taken from the schema itself, so a field added there is demanded of the
  // CSV and JSON writers without a change to this test.
  for_each_field(bores[0], context, nullptr, schema);
  std::vector<std::string> columns;
  std::vector<std::string> keys_expected;
  for (const std::string& name : schema.names) {
    // One call of the visitor, but several columns in CSV and two keys in JSON.
    if (name == "form") {
      columns.insert(columns.end(), std::begin(kFormFieldNames), std::end(kFormFieldNames));
      keys_expected.insert(keys_expected.end(), {"spheres", "form"});
      continue;
    }
    columns.push_back(name);
    keys_expected.push_back(name);
    if (name == "nearest") columns.emplace_back("nearest_difference_arcsec");
  }
  // The group columns end every CSV row, with a bore's own row included, so that both kinds line
  // up under one header.
  columns.insert(columns.end(), {"group", "n", "s_included_angle_arcsec"});

  const std::string csv = feed(format_row(Format::csv).make);
  std::vector<std::string> lines;
  // Splitting at line breaks works because none of the ids holds one; a quoted field may, and
  // would be cut in two. The break is kept so that csv_fields gets a complete record.
  for (std::size_t start = 0, end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(csv.substr(start, end - start + 1));
  }
  // Neither the group of one nor the refused row adds a line.
  ASSERT_EQ(lines.size(), 5u) << csv;  // the header, two rows, their group, a row
  EXPECT_EQ(csv_fields(lines[0]), columns);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(csv_fields(lines[i]).size(), columns.size()) << lines[i];
  EXPECT_EQ(csv_fields(lines[3])[0], "A1");
  EXPECT_EQ(csv_fields(lines[4])[0], "B,\"2\"");

  const std::string json = feed(format_row(Format::json).make);
  std::vector<nlohmann::json> objects;
  for (std::size_t start = 0, end; (end = json.find('\n', start)) != std::string::npos; start = end + 1) {
    objects.push_back(nlohmann::json::parse(json.substr(start, end - start)));
  }
  ASSERT_EQ(objects.size(), 4u);
  // Index 2 is the group's object, which has keys of its own and is checked separately below.
  for (const std::size_t i : {0u, 1u, 3u}) {
    std::vector<std::string> keys;
    for (const auto& item : objects[i].items()) keys.push_back(item.key());
    std::vector<std::string> expected = keys_expected;
    // Sorted on both sides because the parsed object has lost the written order; this compares
    // which keys there are.
    std::sort(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected) << i;
  }
  EXPECT_EQ(objects[2]["group"], true);
  EXPECT_EQ(objects[2]["n"], 2);
  EXPECT_EQ(objects[2]["id"], "A1");

  const std::string text = feed(format_row(Format::text).make);
  EXPECT_NE(text.find("\nBore A1 (line 0)\n"), std::string::npos);
  EXPECT_NE(text.find("\nGroup A1: 2 readings of one bore\n"), std::string::npos);
  EXPECT_NE(text.find("\nRows reported         0\n"), std::string::npos);  // the tally this test kept

  // The two page writers are driven through their factory functions. The checks on the first and
  // last characters show that end() closed the document.
  for (const MakeWriter make : {make_html_writer, make_svg_writer}) {
    const bool html = make == make_html_writer;
    const std::string page = feed(make);
    EXPECT_TRUE(page.starts_with(html ? "<!DOCTYPE html>" : "<?xml")) << page.substr(0, 40);
    EXPECT_TRUE(page.ends_with(html ? "</html>\n" : "</svg>\n"));
    EXPECT_NE(page.find("B,&quot;2&quot;"), std::string::npos);
  }
}

// The uncertainty's two parts, fixed for the batch and bore to bore: each
// format carries what the appraisal holds, and their squares add to u^2.
TEST(Writers, TheBudgetsTwoPartsInEveryFormat) {
  const Bore morse = bore_of("A1", {0.600, 1.6982, 0.675, 0.1588});
  const Appraisal& a = morse.appraisal;
  const nlohmann::json j = nlohmann::json::parse(Feed(Format::json, kInches).bore(morse).end());
  EXPECT_EQ(j["u_fixed_arcsec"].get<double>(), a.u_fixed);
  EXPECT_EQ(j["u_varying_arcsec"].get<double>(), a.u_varying);
  const double fixed = j["u_fixed_arcsec"], varying = j["u_varying_arcsec"], u = j["u_half_angle_arcsec"];
  // The two parts are independent, so their squares add: 4.98 and 0.49 give about 24.80 + 0.24 =
  // 25.04, and u is about 5.00. The tolerance is scaled by u squared to allow for rounding in the
  // sums.
  EXPECT_NEAR(fixed * fixed + varying * varying, u * u, 1e-12 * u * u);
  // Rounded figures for the reader, while JSON above carries them exactly. The depths' share is
  // their part of the squares, about 0.24 of 25, and not the ratio of 0.49 to 5.
  EXPECT_NE(Feed(Format::text, kInches)
                .bore(morse)
                .end()
                .find("  Budget of u\u00b2        depths 0.9%, sphere diameters 99.1%\n"
                      "  Fixed for the batch u = 4.98\" (the sphere diameters, shared by every bore)\n"
                      "  Bore to bore        u = 0.49\" (the depths)\n"),
            std::string::npos);
  const std::string html = Feed(Format::html, kInches).bore(morse).end();
  // Each share of the budget with its part of u.
  EXPECT_NE(html.find("<th scope=\"row\">Budget of u\u00b2: the two depths</th><td class=\"number\"><data value=\"" +
                      shortest(a.budget_depths) + "\">0.9%</data>, u = <data value=\"" + shortest(a.u_varying) +
                      "\">0.49\u2033</data> varying</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<th scope=\"row\">the two sphere diameters</th><td class=\"number\"><data value=\"" +
                      shortest(a.budget_diameters) + "\">99.1%</data>, u = <data value=\"" + shortest(a.u_fixed) +
                      "\">4.98\u2033</data> fixed</td>"),
            std::string::npos);
}

// The instruments named for the record stand in every format, on a group's
// row too; unnamed, their fields are empty.
TEST(Writers, TheInstrumentsNamedInEveryFormat) {
  // The names are awkward on purpose: a comma and quotes for CSV and JSON, angle brackets for
  // HTML.
  RecordHeader record{"2026-12-22T08:00:00Z"};
  record.spheres_id = "S-12, \"grade 0\"";
  record.gauge_id = "DG<3>";
  const Bore bores[] = {bore_of("A1", {0.6, 1.6982, 0.675, 0.1588}), bore_of("A1", {0.6, 1.6990, 0.675, 0.1590})};
  Group group;
  for (const Bore& b : bores) group.add(b, kInches);
  // The pointer to the record is what brings the names into the output; the feeds made without it
  // further down show the unnamed case.
  const auto feed = [&](Format format) {
    return Feed(format, kInches, true, &record).bore(bores[0]).bore(bores[1]).bore_end(group).end();
  };

  std::vector<nlohmann::json> objects;
  const std::string json = feed(Format::json);
  for (std::size_t start = 0, end; (end = json.find('\n', start)) != std::string::npos; start = end + 1) {
    objects.push_back(nlohmann::json::parse(json.substr(start, end - start)));
  }
  ASSERT_EQ(objects.size(), 3u);
  for (const nlohmann::json& j : objects) {
    EXPECT_EQ(j["spheres_id"], "S-12, \"grade 0\"");
    EXPECT_EQ(j["gauge_id"], "DG<3>");
  }
  // Without a record the keys remain and hold null, so the rows keep one shape.
  const nlohmann::json unnamed = nlohmann::json::parse(Feed(Format::json, kInches).bore(bores[0]).end());
  EXPECT_TRUE(unnamed["spheres_id"].is_null());
  EXPECT_TRUE(unnamed["gauge_id"].is_null());

  const std::string csv = feed(Format::csv);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t start = 0, end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1) {
    rows.push_back(csv_fields(csv.substr(start, end - start + 1)));
  }
  ASSERT_EQ(rows.size(), 4u);  // the header, two rows, their group
  // Finds the column by name, so that fields added before it do not matter. If the name is absent
  // the result equals the row's size, and the assertion below stops the test before it indexes
  // past the end.
  const auto column =
      static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), "spheres_id") - rows[0].begin());
  ASSERT_LT(column + 1, rows[0].size());
  EXPECT_EQ(rows[0][column + 1], "gauge_id");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][column], "S-12, \"grade 0\"") << i;
    EXPECT_EQ(rows[i][column + 1], "DG<3>") << i;
  }

  const std::string text = feed(Format::text);
  // In text the names stand once, in a block ahead of the first bore, and not on each row as in
  // JSON and CSV.
  EXPECT_TRUE(text.starts_with("\nSpheres               S-12, \"grade 0\"\nDepth gauge           DG<3>\n\nBore A1"))
      << text;
  // Unnamed spheres leave no label behind in text, unlike JSON, which keeps the key.
  EXPECT_EQ(Feed(Format::text, kInches).bore(bores[0]).end().find("Spheres"), std::string::npos);
  const std::string html = feed(Format::html);
  EXPECT_NE(html.find("<dt>Spheres</dt><dd>S-12, &quot;grade 0&quot;</dd>\n<dt>Depth gauge</dt><dd>DG&lt;3&gt;</dd>"),
            std::string::npos);
}

}  // namespace
}  // namespace taper
