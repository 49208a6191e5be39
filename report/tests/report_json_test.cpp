// Transcripts of taper-report whose JSON Lines are read back by a JSON
// parser.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/tests/files.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::file_of;
using taper::testing::run_program;

// A batch: every good row reported, every bad one named by its line, the
// counts at the end, status 1.
TEST(TaperReportBatch, BadRowsNamedByTheirLines) {
  const std::string path = file_of("rows.csv",
                                   "# bores of the morning shift\n"              // 1
                                   "id,d1,h1,d2,h2\n"                            // 2: the header
                                   "A1,0.600,1.6982,0.675,0.1588\n"              // 3
                                   "\"B, 2\",0.6,1.7,0.675,0.16\r\n"             // 4
                                   "\n"                                          // 5
                                   "0.5,2,0.75,1\n"                              // 6: id "6"
                                   "A3,0.6,abc,0.675,0.1588\n"                   // 7
                                   "A4,0,1.6982,0.675,0.1588\n"                  // 8
                                   "A5,0.5,1.5,2.5,0\n"                          // 9
                                   "A6,0.5,2\n"                                  // 10
                                   "A7,0.5,2,0.75,-0.5\n"                        // 11
                                   "\"two\nlines\",0.600,1.6982,0.675,0.1588\n"  // 12 and 13
                                   "id,d1,h1,d2,h2\n");                          // 14: a header too late
  const auto run = run_program(TAPER_REPORT_PATH, "", "--format json --batch " + path);
  const std::string at = "taper-report: " + path + ":";
  EXPECT_EQ(run.err, at + "7: 'abc' is not a number\n" + at + "8: the diameter of a sphere must be greater than 0\n" +
                         at + "9: no cone fits the readings (the sine of the half angle is 1 or more)\n" + at +
                         "10: expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found 3\n" + at +
                         "11: the large sphere rests on the mouth of the bore, not on its wall\n" + at +
                         "14: 'd1' is not a number\n" + "taper-report: 10 rows read, 4 reported, 6 refused\n");
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> ids;
  std::size_t start = 0;
  // Splitting at raw newlines works because JSON escapes the newline inside an id. Text after the
  // last newline would not be parsed, so each object has to end with one.
  for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    // The conversion to std::string throws if the id is a JSON number, so the id made from line
    // number 6 must be written as a string.
    ids.push_back(nlohmann::json::parse(run.out.substr(start, end - start))["id"]);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"A1", "B, 2", "6", "two\nlines"}));
}

// CSV and JSON carry the very figures that the text report rounds.
TEST(TaperReportBatch, CsvAndJsonHoldTheTextReportsFigures) {
  const std::string rows = "A1,0.600,1.6982,0.675,0.1588\nA2,32,76,40,-8\n";
  const auto json = run_program(TAPER_REPORT_PATH, rows, "--batch - --format json");
  const auto csv = run_program(TAPER_REPORT_PATH, rows, "--batch - --format csv");
  // The "--" ends the options, so that -8 is read as a depth.
  const auto text = run_program(TAPER_REPORT_PATH, "", "-- 32 76 40 -8");
  ASSERT_EQ(json.status, 0);
  ASSERT_EQ(csv.status, 0);
  // A2 is the second line. The parser accepts the newline after it but would throw on a further
  // object.
  const nlohmann::json a2 = nlohmann::json::parse(json.out.substr(json.out.find('\n') + 1));
  char line[128];
  // Rounding the JSON double to the text report's four decimals must reproduce the printed line.
  std::snprintf(line, sizeof line, "Diameter at depth 0   %.4f in\n", a2["face_diameter"].get<double>());
  EXPECT_NE(text.out.find(line), std::string::npos) << line;
  std::snprintf(line, sizeof line, "Taper per foot        %.4f (", a2["taper_per_foot"].get<double>());
  EXPECT_NE(text.out.find(line), std::string::npos) << line;
  std::snprintf(line, sizeof line, "  %-26s", a2["nearest"][0]["name"].get<std::string>().c_str());
  EXPECT_NE(text.out.find(line), std::string::npos) << line;
  // The CSV row of A2 holds the same numbers as its JSON object.
  const std::size_t row = csv.out.find("\nA2,");
  // This has to stop the test: npos + 1 wraps to 0, and the comparison below would then read the
  // header instead of the row.
  ASSERT_NE(row, std::string::npos);
  std::string expected = "A2,in,32,76,40,-8,";
  // The keys follow the order of the CSV columns, since the loop builds the row's text from left
  // to right.
  for (const char* key : {"half_angle_deg", "included_angle_deg", "ratio"}) {
    char number[32];
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // so the comparison is exact rather than rounded. That takes at most 24 characters, which fit
    // the buffer.
    const auto end = std::to_chars(number, number + sizeof number, a2[key].get<double>()).ptr;
    expected += std::string(number, end) + ",";
  }
  // Only the columns up to the ratio are compared; the rest of the row is left open.
  EXPECT_EQ(csv.out.substr(row + 1, expected.size()), expected);
  EXPECT_TRUE(csv.out.starts_with("id,unit,d1,h1,d2,h2,half_angle_deg,"));
}

// The deviation of about +0.3" lies just above the upper limit of 0, but with U near 29.9" the
// interval runs from about -29.6" to +30.2" and straddles both limits, hence the doubt. The name
// is given in capitals and comes back in the standard's own spelling.
TEST(TaperReportStandard, JsonCarriesTheVerdict) {
  const auto run = run_program(TAPER_REPORT_PATH, "",
                               "-f json --standard 'MORSE 2' --tolerance=-10:0 --coverage 3 --r-depth 0.5 "
                               "0.600 1.6982 0.675 0.1588");
  EXPECT_EQ(run.status, 4);  // in doubt
  const nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["standard"], "Morse 2");
  EXPECT_EQ(j["verdict"], "in doubt");
  EXPECT_EQ(j["tolerance_low_arcsec"], -10);
  EXPECT_EQ(j["tolerance_high_arcsec"], 0);
  EXPECT_EQ(j["coverage"], 3);
  EXPECT_EQ(j["r_depth"], 0.5);
  // 3 times 2 u; r_depth 0.5 halves the depths' 0.94% of u^2: u = 5.002" sqrt(0.9953).
  EXPECT_NEAR(j["U_included_angle_arcsec"].get<double>(), 29.94, 0.005);
  // The socket's included angle is 2 asin(0.0375 / 1.5019), from the difference of the radii over
  // the distance between the centres; Morse 2's is 2 atan(0.59941 / 24).
  EXPECT_NEAR(j["deviation_arcsec"].get<double>(), 0.3064, 1e-4);
  EXPECT_NEAR(j["gauge_line_depth"].get<double>(), 0, 5e-5);
  EXPECT_EQ(j["nearest"][0]["within_uncertainty"], true);
  // Without a standard the same keys stand, empty.
  const nlohmann::json plain =
      nlohmann::json::parse(run_program(TAPER_REPORT_PATH, "", "-f json 0.6 1.7 0.675 0.16").out);
  // The object is const, so operator[] cannot insert a null for an absent key: the key must
  // already be there.
  for (const char* key : {"standard", "deviation_arcsec", "gauge_line_depth", "verdict", "tolerance_low_arcsec"}) {
    EXPECT_TRUE(plain[key].is_null()) << key;
  }
}

// Rows in a row with one id are one bore: their group follows them and its
// verdict, not theirs, is counted.
TEST(TaperReportStandard, GroupsOfRepeatedReadings) {
  const std::string rows =
      "A,0.600,1.6982,0.675,0.1588\nA,0.600,1.6990,0.675,0.1590\nA,0.600,1.6975,0.675,0.1585\n"
      "B,0.600,1.6982,0.675,0.1588\n";
  const auto json = run_program(TAPER_REPORT_PATH, rows, "--batch - -f json --standard 'Morse 2' --tolerance 30");
  EXPECT_EQ(json.status, 0);
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = json.out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(nlohmann::json::parse(json.out.substr(start, end - start)));
  }
  // Three readings of A, their group, then B, which was read once and gets no group. The indexing
  // below relies on this count.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_FALSE(lines[2].contains("group"));
  EXPECT_EQ(lines[3]["group"], true);
  EXPECT_EQ(lines[3]["id"], "A");
  EXPECT_EQ(lines[3]["n"], 3);
  EXPECT_EQ(lines[3]["d1"], 0.6);  // equal readings keep their value
  double mean = 0;
  for (std::size_t i = 0; i < 3; ++i) mean += lines[i]["included_angle_deg"].get<double>() / 3;
  // The margin is about two units in the last place of a double near 2.86, enough for a different
  // order of summing.
  EXPECT_NEAR(lines[3]["included_angle_deg"].get<double>(), mean, 1e-15);
  // The readings scatter, so the group's U must come out wider than that of its first reading, not
  // narrower for being a mean.
  EXPECT_GT(lines[3]["U_included_angle_arcsec"].get<double>(), lines[0]["U_included_angle_arcsec"].get<double>());
  EXPECT_EQ(lines[4]["id"], "B");
  // Against -10" to 0" the group's mean deviation is about -0.15" and B's +0.3", each with a U far
  // wider than the tolerance. Four rows therefore give two doubts. The readings lie 0.5", -3.7"
  // and 3.2" from their mean, and dividing the squares by n - 1 gives s = 3.5".
  const auto text = run_program(TAPER_REPORT_PATH, rows, "--batch - --standard 'Morse 2' --tolerance=-10:0");
  EXPECT_EQ(text.status, 4);  // in doubt, and none that does not conform
  EXPECT_NE(text.out.find("\nGroup A: 3 readings of one bore\nMean included angle   2.8613 deg, s = 3.5\""),
            std::string::npos)
      << text.out;
  EXPECT_TRUE(text.out.ends_with("Verdicts              0 conform, 0 do not conform, 2 in doubt\n")) << text.out;
}

// No output prints nan or inf as a figure: not a bore that widens going in
// (no deviation), nor its group, its session line, its place on the run
// chart or the summary; an uncertainty beyond the range of numbers is
// refused.
TEST(TaperReport, NoFigureIsNanOrInf) {
  const std::string widens = " -- 0.600 0.1588 0.675 1.6982";
  // A is read twice to form a group of widening bores; B and C narrow, so the same run also holds
  // bores with a deviation.
  const std::string batch = file_of("widens.csv",
                                    "A,0.600,0.1588,0.675,1.6982\nA,0.600,0.1590,0.675,1.6990\n"
                                    "B,0.600,1.6982,0.675,0.1588\nC,0.600,1.6990,0.675,0.1590\n");
  const std::string svg = taper::testing::path_of("chart.svg"), summary = taper::testing::path_of("summary.json");
  struct Case {
    int line;
    std::string args;
    int status;
  };
  std::vector<Case> cases;
  for (const char* format : {"text", "csv", "json", "html"}) {
    const std::string f = std::string("--date 2026-12-22 -f ") + format;
    // Widening alone is no failure; only when a standard is named, as in the next cases, does the
    // status become 3.
    cases.push_back({__LINE__, f + widens, 0});
    cases.push_back({__LINE__, f + " --standard MT2" + widens, 3});
    cases.push_back({__LINE__, f + " --standard MT2 --tolerance 30 --u-depth 0 --u-diameter 0" + widens, 3});
    cases.push_back({__LINE__,
                     f + " --standard MT2 --tolerance 30 --batch " + batch + " --svg " + svg + " --summary " + summary,
                     3});
    // The square of 1e300 is beyond the range of a double and becomes infinite, so this bore must
    // be refused with status 1.
    cases.push_back({__LINE__, f + " --standard MT2 --tolerance 30 --u-depth 1e300 0.600 1.6982 0.675 0.1588", 1});
  }
  const auto figures = [](const std::string& text) {
    std::vector<std::string> found;
    for (const char* word : {"nan", "inf", "NaN", "Inf", "INF", "NAN"}) {
      for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        // A word counts only when no letter touches it, so "information" passes while "-inf" is
        // caught. At the end of the text, text[at + 3] is the terminating null, which is no
        // letter. The casts are needed because isalpha is undefined for negative chars, which the
        // bytes of "±" can be.
        const bool alone = (at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]))) &&
                           !std::isalpha(static_cast<unsigned char>(text[at + 3]));
        if (alone) found.push_back(text.substr(at < 20 ? 0 : at - 20, 40));
      }
    }
    return found;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " " + c.args);
    // Only the batch cases write these files. Without the removal, a later case would read the
    // chart and summary left by an earlier one.
    std::remove(svg.c_str());
    std::remove(summary.c_str());
    const auto run = run_program(TAPER_REPORT_PATH, "", c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // excerpts found.
    EXPECT_EQ(figures(run.out), std::vector<std::string>{});
    EXPECT_EQ(figures(run.err), std::vector<std::string>{});
    EXPECT_EQ(figures(taper::testing::read_file(svg)), std::vector<std::string>{});
    EXPECT_EQ(figures(taper::testing::read_file(summary)), std::vector<std::string>{});
  }
}

}  // namespace
