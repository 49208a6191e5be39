// Transcripts of what a batch, a study and a graded tolerance add to
// taper-report's output: the summary's file, the text and the record, the
// ratio of every bore, the AT grades; against figures worked out apart from
// the code (report/tests/batches.hpp, and Python where a test says so).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/tests/batches.hpp"
#include "report/tests/files.hpp"
#include "report/tests/json_lines.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::ExpectedProcess;
using taper::testing::file_of;
using taper::testing::json_lines;
using taper::testing::read_file;
using taper::testing::run_program;

// Holds a parsed summary against one set of expected figures, for batches with and without a full
// 25 bores. An ASSERT that fails in here leaves only this helper, so the calling test still runs
// its remaining checks.
void expect_process(const nlohmann::json& s, const ExpectedProcess& e) {
  EXPECT_EQ(s["n"], e.n);
  const struct {
    const char* key;
    double value;
  } kFigures[] = {{"mean_deviation_arcsec", e.mean},
                  {"sigma_within_arcsec", e.sigma_within},
                  {"sigma_overall_arcsec", e.sigma_overall},
                  {"cp", e.cp},
                  {"cpk", e.cpk},
                  {"pp", e.pp},
                  {"ppk", e.ppk},
                  {"ucl_arcsec", e.ucl},
                  {"lcl_arcsec", e.lcl}};
  // The key goes into every failure message, as the loop would otherwise not say which of the nine
  // figures was off.
  for (const auto& f : kFigures) {
    // A figure that could not be computed is null in the summary, and get<double>() on null
    // throws. Asking for a number first turns that into a failure that names the key.
    ASSERT_TRUE(s[f.key].is_number()) << f.key;
    // The margin is relative: a mean of -0.458 may be off by about 4.6e-10, an upper limit of 99.1
    // by about 1e-7. Without fabs the negative mean and lower limit would give a negative margin,
    // which no value can meet. An expected figure of exactly 0 would leave no margin at all.
    EXPECT_NEAR(s[f.key].get<double>(), f.value, 1e-9 * std::fabs(f.value)) << f.key;
  }
  // The verdicts are counts of bores, not rows, and are compared exactly. They add up to n: 13 + 0
  // + 13 = 26 in the longer batch, 1 + 1 + 4 = 6 in the shorter.
  EXPECT_EQ(s["conforms"], e.conforms);
  EXPECT_EQ(s["does_not_conform"], e.does_not_conform);
  EXPECT_EQ(s["in_doubt"], e.in_doubt);
}

// The summary object, whatever the format of the report, beside a CSV that
// stays one line per bore and group.
TEST(BatchSummary, EachFigureOfABatchWithGroups) {
  const std::string batch = file_of("groups.csv", taper::testing::kCapabilityBatch);
  // The summary goes beside the batch under a name derived from it, so that the CSV on standard
  // output and the JSON in the file can be checked apart.
  const std::string summary = batch + ".json";
  const auto run =
      run_program(TAPER_REPORT_PATH, "",
                  "--batch '" + batch + "' -f csv --standard 'Morse 2' --tolerance=-30:20 --summary '" + summary + "'");
  EXPECT_EQ(run.status, 4);                                                 // 13 in doubt, none out
  // Counting line feeds counts lines here because no id in this batch holds a line break. P05 and
  // P12 each add a group line after their readings, which makes 32 in all.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 29 + 2);  // header, rows, two groups
  const std::string text = read_file(summary);
  // The first line feed must also be the last character, so the object is neither spread over
  // lines nor followed by a second one.
  ASSERT_EQ(text.find('\n'), text.size() - 1) << text;  // one object on one line
  const nlohmann::json s = nlohmann::json::parse(text);
  expect_process(s, taper::testing::kCapabilityBatchFigures);
  // Only P20 falls outside -7.17" to +6.25", the mean of -0.46" less and plus 3 x 2.24". The
  // limits come from the batch's own spread, so a bore can lie beyond them without failing the
  // tolerance: none here does not conform.
  EXPECT_EQ(s["beyond_limits"], nlohmann::json::array({"P20"}));
  EXPECT_EQ(s["refused"], 0);
  EXPECT_TRUE(s["note"].is_null());  // 26 bores
  // The summary names the sigma behind an index by the key that holds it, so a reader can look the
  // value up in the same object. Renaming a sigma's key means changing these values too.
  EXPECT_EQ(s["sigma_of_index"]["cpk"], "sigma_within_arcsec");
  EXPECT_EQ(s["sigma_of_index"]["ppk"], "sigma_overall_arcsec");
  // The JSON Lines stream holds no summary: one object per bore and group.
  const auto json =
      run_program(TAPER_REPORT_PATH, "", "--batch '" + batch + "' -f json --standard 'Morse 2' --tolerance=-30:20");
  // 29 readings and 2 groups. A header or a summary in the stream would make it 32.
  EXPECT_EQ(json_lines(json.out).size(), 31u);
}

// Fewer than 25 bores: computed, and said to be indicative, in the text,
// the record and the summary's file; each index with the sigma it uses.
TEST(BatchSummary, FewerThanTwentyFiveBoresInEveryFormat) {
  const std::string batch = file_of("short.csv", taper::testing::kShortBatch);
  const std::string summary = batch + ".json";
  const std::string options = "--batch '" + batch + "' --standard 'Morse 2' --tolerance=-30:20 ";
  const auto text = run_program(TAPER_REPORT_PATH, "", options + "--summary '" + summary + "'");
  // One bore does not conform and four are in doubt. The bore that fails decides the status, so it
  // is 3 and not the 4 that doubt alone gives in the test above.
  EXPECT_EQ(text.status, 3);
  const nlohmann::json s = nlohmann::json::parse(read_file(summary));
  expect_process(s, taper::testing::kShortBatchFigures);
  EXPECT_EQ(s["note"], "fewer than 25 bores: indicative only");
  // An empty array says that limits were worked out and no bore lies beyond them. Null, as in the
  // next test, says that there were no limits to compare with.
  EXPECT_EQ(s["beyond_limits"], nlohmann::json::array());
  // Each figure as the worked ones round, then the counts that close the report.
  EXPECT_NE(text.out.find("\nProcess capability over 6 bores, one value per bore (a group's mean once), in file order\n"
                          "Mean deviation        -10.9\" from Morse 2\n"
                          "σ within              36.66\" = MR̄ / d2, MR̄ = 41.37\" the mean moving range, d2 = 1.128379\n"
                          "σ overall             30.47\", the sample standard deviation (n - 1)\n"
                          "Cp                    0.23 = (HIGH - LOW) / (6 σ within)\n"
                          "Cpk                   0.17 = min(HIGH - mean, mean - LOW) / (3 σ within)\n"
                          "Pp                    0.27 = (HIGH - LOW) / (6 σ overall)\n"
                          "Ppk                   0.21 = min(HIGH - mean, mean - LOW) / (3 σ overall)\n"
                          "Upper control limit   +99.1\" = mean + 3 σ within\n"
                          "Lower control limit   -120.9\" = mean - 3 σ within\n"
                          "Beyond the limits     none\n"
                          "Note                  fewer than 25 bores: indicative only\n"
                          "\nRows reported         8\n"),
            std::string::npos)
      << text.out;
  const auto html = run_program(TAPER_REPORT_PATH, "", options + "-f html --date 2026-12-22");
  // HTML carries the index twice: many digits in the value attribute for programs, two decimals in
  // the text for people. The search stops partway through the digits, so the last ones are free to
  // differ.
  EXPECT_NE(html.out.find("<tr><th scope=\"row\">Cpk</th><td><data value=\"0.1737847819124"), std::string::npos);
  EXPECT_NE(html.out.find("0.17 = min(HIGH - mean, mean - LOW) / (3 σ within)</data>"), std::string::npos);
  EXPECT_NE(html.out.find("0.21 = min(HIGH - mean, mean - LOW) / (3 σ overall)</data>"), std::string::npos);
  EXPECT_NE(html.out.find("<td>fewer than 25 bores: indicative only</td>"), std::string::npos);
}

// A figure without enough data behind it must come out as null, never as 0 or as a number made
// from a division by zero. The bore count is still given, so a reader can see why.
TEST(BatchSummary, WhatCannotBeComputedIsNull) {
  struct Case {
    int line;
    std::string rows, options;
    int n;
    bool mean;  // the one figure a single bore has
  };
  const std::string morse = "--standard 'Morse 2' --tolerance 30 ";
  // One bore has no neighbour for a moving range and leaves n - 1 = 0 for the sample deviation, so
  // only its mean remains. Two readings under one id are still one bore. Without a standard there
  // is nothing to deviate from, so even the mean is null although n is 2.
  const Case kCases[] = {
      {__LINE__, "A,0.6,1.6982,0.675,0.1588\n", morse, 1, true},
      {__LINE__, "A,0.6,1.6982,0.675,0.1588\nA,0.6,1.6990,0.675,0.1590\n", morse, 1, true},  // one group
      {__LINE__, "A,0.6,1.6982,0.675,0.1588\nB,0.6,1.6990,0.675,0.1590\n", "", 2, false},    // no standard
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // The file starts out empty, and empty text does not parse as JSON, so the parse below
    // succeeds only if the run wrote its summary.
    const std::string summary = file_of("null.json", "");
    // The run's output and status are left unchecked: this test is about what the file holds.
    run_program(TAPER_REPORT_PATH, c.rows, "--batch - -f json " + c.options + "--summary '" + summary + "'");
    const nlohmann::json s = nlohmann::json::parse(read_file(summary));
    EXPECT_EQ(s["n"], c.n);
    EXPECT_EQ(s["mean_deviation_arcsec"].is_null(), !c.mean);
    for (const char* key : {"sigma_within_arcsec", "sigma_overall_arcsec", "cp", "cpk", "pp", "ppk", "ucl_arcsec",
                            "lcl_arcsec", "beyond_limits"}) {
      EXPECT_TRUE(s[key].is_null()) << key;
    }
  }
  // A refused row is counted, and a single bore has a summary too.
  const std::string summary = file_of("refused.json", "");
  // Row B has x where its first depth belongs, so it is refused while A is still reported.
  run_program(TAPER_REPORT_PATH, "A,0.6,1.6982,0.675,0.1588\nB,0.6,x,0.675,0.1590\n",
              "--batch - -f csv --summary '" + summary + "'");
  EXPECT_EQ(nlohmann::json::parse(read_file(summary))["refused"], 1);
  // This run takes its readings as arguments, without --batch, and writes over the same file. The
  // object it leaves, with n = 1, is what the run without rows must not touch.
  const auto one = run_program(TAPER_REPORT_PATH, "", "--summary '" + summary + "' 0.6 1.6982 0.675 0.1588");
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(nlohmann::json::parse(read_file(summary))["n"], 1);
  // A batch without rows is refused: no summary of it, the file as it was.
  const auto none = run_program(TAPER_REPORT_PATH, "",
                                "--batch - -f json --standard 'Morse 2' --tolerance 30 "
                                "--summary '" +
                                    summary + "'");
  EXPECT_EQ(none.status, 1);
  // The n = 1 of the single bore is still there, so the refused batch neither emptied nor replaced
  // the file.
  EXPECT_EQ(nlohmann::json::parse(read_file(summary))["n"], 1);
}

// The study of the master, figures from batches.hpp: Cg = K T / (L s),
// Cgk = (K/2 T - |bias|) / (L/2 s), by Python.
TEST(TypeOneStudy, CapableAndNotCapable) {
  const std::string readings = file_of("master.csv", taper::testing::kMasterReadings);
  struct Case {
    int line;
    const char* options;
    double cg, cgk;
    bool capable;
    int status;
    const char* result;
  };
  // T is the full width of the tolerance, so 30 means 60": Cg = 0.2 x 60 / (6 x 0.6435) = 3.11 and
  // Cgk = (6 - 0.224) / (3 x 0.6435) = 2.99. In the last case -5:15 is as wide as 10 is, 20", and
  // its being off centre does not enter: Cg = 0.15 x 20 / (4 x 0.6435) = 1.17.
  const Case kCases[] = {
      {__LINE__, "--tolerance 30", 3.107770044882911, 2.9917654897061086, true, 0,
       "Result                capable: Cg and Cgk are both at least 1.33\n"},
      {__LINE__, "--tolerance 10", 1.0359233482943035, 0.9199187931175012, false, 3,
       "Result                not capable: Cg and Cgk must both be at least 1.33\n"},
      {__LINE__, "--tolerance=-5:15 --study-share 0.15 --study-spread 4", 1.1654137668310918, 0.991406934065888, false,
       3, "Conventions           share K = 0.15 of T, spread L = 4 s\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string summary = readings + ".json";
    const auto run = run_program(
        TAPER_REPORT_PATH, "",
        "--batch '" + readings + "' --study=type1 --reference=2.8614 " + c.options + " --summary '" + summary + "'");
    // A study uses the statuses of a bore: 0 when capable, 3 when not.
    EXPECT_EQ(run.status, c.status);
    // A study prints no closing tally of rows and bores to standard error, and does not warn that
    // one id fills all 26 rows.
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.result), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nType-1 study of a master, 26 readings (every row, whatever its id)\n"),
              std::string::npos);
    EXPECT_EQ(run.out.find("\nGroup M"), std::string::npos);  // one master, not one bore read 26 times
    EXPECT_EQ(run.out.find("Note "), std::string::npos);
    const nlohmann::json s = nlohmann::json::parse(read_file(summary));
    EXPECT_EQ(s["study"], "type1");
    EXPECT_EQ(s["n"], 26);
    EXPECT_EQ(s["reference_deg"], 2.8614);
    // The mean is in degrees and the bias in seconds, hence the much tighter margin: 1e-14 deg is
    // 3.6e-11". The two agree, as 0.0000622121 deg x 3600 = 0.22396".
    EXPECT_NEAR(s["mean_deg"].get<double>(), 2.8614622121078788, 1e-14);
    EXPECT_NEAR(s["bias_arcsec"].get<double>(), 0.22396358836357805, 1e-9);
    EXPECT_NEAR(s["s_arcsec"].get<double>(), 0.6435482584347235, 1e-9);
    EXPECT_NEAR(s["cg"].get<double>(), c.cg, 1e-9);
    EXPECT_NEAR(s["cgk"].get<double>(), c.cgk, 1e-9);
    EXPECT_EQ(s["capable"], c.capable);
    EXPECT_TRUE(s["note"].is_null());
  }
  const std::string summary = readings + ".json";
  const auto json = run_program(TAPER_REPORT_PATH, "",
                                "--batch '" + readings +
                                    "' --study=type1 --reference=2.8614 --tolerance 30 -f json "
                                    "--summary '" +
                                    summary + "'");
  EXPECT_EQ(json_lines(json.out).size(), 26u);  // every reading its own line, no group's
  // No --study-share was given, so this is the default share K, as the record states it.
  EXPECT_EQ(nlohmann::json::parse(read_file(summary))["share"], 0.2);
}

// Ten readings, by Python: Cg 3.9511, Cgk 3.8488; capable, with the note.
TEST(TypeOneStudy, FewerThanTwentyFiveReadings) {
  std::string ten = taper::testing::kMasterReadings;
  std::size_t end = 0;
  // Each turn moves end just past the next line feed, so after ten turns it is the length of the
  // first ten lines. The readings must hold at least ten lines: a failed find gives npos, and npos
  // + 1 wraps to 0 and starts over.
  for (int i = 0; i < 10; ++i) end = ten.find('\n', end) + 1;
  const std::string readings = file_of("ten.csv", ten.substr(0, end));
  const auto run = run_program(TAPER_REPORT_PATH, "",
                               "--batch '" + readings + "' --study=type1 --reference=2.8614 --tolerance 30 -f html");
  // The note on too few readings does not change the verdict: the study is capable and the status
  // stays 0.
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("<data value=\"3.9510850790"), std::string::npos);
  EXPECT_NE(run.out.find("<data value=\"3.8487879976"), std::string::npos);
  EXPECT_NE(run.out.find("<td>fewer than 25 readings: 25 or more are expected</td>"), std::string::npos);
}

// The README's socket against +-10": U = 20.0", a ratio of 0.50, and 4:1
// with spheres known to 3.96 uin (uncertainty_ratio_test.cpp has the
// figures); with depths known to 0.0005 in and +-2" the depths alone are
// too large.
TEST(DecisionRatio, InEveryFormat) {
  // The leading space lets the readings be appended straight after an option's value.
  const std::string socket = " 0.600 1.6982 0.675 0.1588";
  auto run = run_program(TAPER_REPORT_PATH, "", "--standard 'Morse 2' --tolerance 10" + socket);
  // The tolerance is 20" wide, so the ratio is 20 / (2 x 20.0) = 0.50, and 4:1 asks for U of at
  // most 20 / 8 = 2.5".
  EXPECT_NE(run.out.find("Tolerance             -10.0\" to +10.0\" on the included angle\n"
                         "Uncertainty ratio     0.50 = (HIGH - LOW) / 2U, the test uncertainty ratio: below 4:1\n"
                         "To reach 4:1          U at most 2.5\"\n"
                         "Sphere diameters      known to u = 0.0000040 in (3.96 µin), with today's depths\n"
                         "Verdict               in doubt: "),
            std::string::npos)
      << run.out;
  run = run_program(TAPER_REPORT_PATH, "", "-f json --standard 'Morse 2' --tolerance 10" + socket);
  nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_NEAR(j["tur"].get<double>(), 0.4998077565109056, 1e-12);
  EXPECT_NEAR(j["u_diameter_for_4_to_1"].get<double>(), 3.958081657853965e-06, 1e-15);
  // Null here means that better depths have no answer to give; the spheres do, one line up. The
  // next run turns this round.
  EXPECT_TRUE(j["u_depth_for_4_to_1"].is_null());
  // A width of 4" asks for U of at most 0.5", while the depths alone give 9.7", so no sphere could
  // be known well enough. With perfect spheres U shrinks in step with the depths: 0.0005 x 0.5 /
  // 9.7 is about 0.0000258 in.
  run = run_program(TAPER_REPORT_PATH, "", "-f json --u-depth 0.0005 --standard 'Morse 2' --tolerance 2" + socket);
  j = nlohmann::json::parse(run.out);
  EXPECT_TRUE(j["u_diameter_for_4_to_1"].is_null());
  EXPECT_NEAR(j["u_depth_for_4_to_1"].get<double>(), 2.5768268244130682e-05, 1e-15);
  run = run_program(TAPER_REPORT_PATH, "", "--u-depth 0.0005 --standard 'Morse 2' --tolerance 2" + socket);
  EXPECT_NE(run.out.find("To reach 4:1          U at most 0.5\"; the depths alone give U = 9.7\"\n"
                         "Depths                known to u = 0.0000258 in (25.77 µin), with perfect spheres\n"),
            std::string::npos)
      << run.out;
  // Without a tolerance there is no ratio; 4:1 or better asks nothing.
  j = nlohmann::json::parse(run_program(TAPER_REPORT_PATH, "", "-f json" + socket).out);
  for (const char* key : {"tur", "u_diameter_for_4_to_1", "u_depth_for_4_to_1"}) EXPECT_TRUE(j[key].is_null()) << key;
  // The width of 161" is chosen to lie just above four times 2U, about 160.06", so the ratio
  // passes 4 and both answers become empty CSV fields.
  run = run_program(TAPER_REPORT_PATH, "", "-f csv --standard 'Morse 2' --tolerance=-70:91" + socket);
  EXPECT_NE(run.out.find(",4.02345243991"), std::string::npos) << run.out;  // 161 / (2 x 20.0077)
  // No 4:1 answers, then the verdict, the readings as entered, no record's fields.
  EXPECT_TRUE(run.out.ends_with(",,,conforms,0.600,1.6982,0.675,0.1588,,,,,,,,,2,,,,,false,1,\n")) << run.out;
}

// A group's ratio is its own, with its U; what would reach 4:1 is left to
// its readings.
TEST(DecisionRatio, AGroupsRatioIsItsOwn) {
  const auto run = run_program(TAPER_REPORT_PATH, "A,0.6,1.6982,0.675,0.1588\nA,0.6,1.6990,0.675,0.1590\n",
                               "--batch - -f json --standard 'Morse 2' --tolerance 10");
  const std::vector<nlohmann::json> lines = json_lines(run.out);
  // The two readings come first and their group last, so lines[2] is the group and lines[0] a
  // reading.
  ASSERT_EQ(lines.size(), 3u);
  const nlohmann::json& group = lines[2];
  EXPECT_EQ(group["group"], true);
  // The expected ratio is made from the U in the group's own line, to within a few units in the
  // last place. A ratio taken from a single reading, or from a rounded U, would not match.
  EXPECT_DOUBLE_EQ(group["tur"].get<double>(), 20 / (2 * group["U_included_angle_arcsec"].get<double>()));
  EXPECT_TRUE(group["u_diameter_for_4_to_1"].is_null());
  EXPECT_TRUE(group["u_depth_for_4_to_1"].is_null());
  // The first reading does have an answer, so the nulls above come from the line being a group and
  // not from a ratio that already reaches 4:1.
  EXPECT_FALSE(lines[0]["u_diameter_for_4_to_1"].is_null());
}

// AT7 at 50 mm: 315 urad = 64.97341396783536" (315e-6 x 648000 / pi).
TEST(ToleranceGrade, ThroughTheCommandLine) {
  struct Case {
    int line;
    const char* options;
    const char* grade;
    double low, high;
  };
  const double at = 64.97341396783536;
  // The grade fixes the width and the suffix places it: none splits it evenly about zero, + puts
  // it all above, - all below. The length picks the row in millimetres whatever the unit, 1.9685
  // in being 50.0 mm. The grade is reported in capitals even when typed as at7+.
  const Case kCases[] = {
      {__LINE__, "-u mm --tolerance AT7 --cone-length 50", "AT7", -at / 2, at / 2},
      {__LINE__, "-u mm --tolerance=at7+ --cone-length=50", "AT7+", 0, at},
      {__LINE__, "--tolerance AT7- --cone-length 1.9685", "AT7-", -at, 0},  // 50.0 mm
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "",
                                 std::string("-f json --standard 'Morse 2' ") + c.options + " 0.6 1.6982 0.675 0.1588");
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["tolerance_grade"], c.grade);
    // The grade's own value stays 315 whichever side the suffix puts it on.
    EXPECT_EQ(j["at_alpha_urad"], 315);
    EXPECT_NEAR(j["tolerance_low_arcsec"].get<double>(), c.low, 1e-12);
    EXPECT_NEAR(j["tolerance_high_arcsec"].get<double>(), c.high, 1e-12);
  }
  auto run = run_program(TAPER_REPORT_PATH, "",
                         "--standard 'Morse 2' --tolerance AT7 --cone-length 1.9685 0.6 1.6982 0.675 0.1588");
  // The text rounds the width and its half separately: 64.97 gives 65.0 and 32.49 gives 32.5. The
  // cone length is shown in the unit entered and in the millimetres that chose the row.
  EXPECT_NE(run.out.find("Tolerance grade       AT7: ATα = 315 µrad = 65.0\" for a cone length over 40 to 63 mm\n"
                         "Cone length           1.9685 in = 50.00 mm\n"
                         "Tolerance             -32.5\" to +32.5\" on the included angle\n"),
            std::string::npos)
      << run.out;
  // Listing the grades needs no readings and ends with status 0.
  run = run_program(TAPER_REPORT_PATH, "", "--list-tolerance-grades");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\nCone length, mm   AT1   AT2   AT3   AT4   AT5   AT6   AT7   AT8   AT9  AT10  AT11  AT12\n"
                         "from 6 to 10       50    80   125   200   315   500   800  1250  2000  3150  5000  8000\n"
                         "over 10 to 16      40    63   100   160   250   400   630  1000  1600  2500  4000  6300\n"),
            std::string::npos)
      << run.out;
  // The longest cones have the smallest angles, and AT1 is then 6.3: the table has to print a
  // fraction here without losing its columns.
  EXPECT_NE(run.out.find("\nover 400 to 630   6.3    10    16    25    40    63   100   160   250   400   630  1000\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("Check them against your copy of the standard."), std::string::npos);
}

}  // namespace
