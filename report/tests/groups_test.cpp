// Groups of repeated readings as taper-report reports them: the group, not
// its rows, is the bore for the verdict, the counts and the exit status.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/tests/json_lines.hpp"
#include "report/tests/unwrapped.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::json_lines;
using taper::testing::run_program;
using taper::testing::unwrapped;

// Rows of the Morse 2 socket under one id, with the large sphere's depth
// varied: 0.1588 is +0.3" from Morse 2, 0.1605 +12.0", 0.1625 +25.8",
// 0.1570 -12.0"; U = 20.0" on each.
std::string rows_of(const char* id, std::initializer_list<const char*> large_depths) {
  std::string rows;
  for (const char* h2 : large_depths) rows += std::string(id) + ",0.600,1.6982,0.675," + h2 + "\n";
  return rows;
}

const std::string kMorse2 = "--batch - --standard 'Morse 2' ";

// The last row alone would decide otherwise than the group does.
TEST(Groups, TheGroupsVerdictIsCountedAndSetsTheStatus) {
  struct Case {
    int line;
    std::string rows;
    const char* tolerance;
    const char* group_verdict;  // and the last row's is the other one
    const char* last_verdict;
    const char* counts;
    int status;
  };
  const Case kCases[] = {
      // +25.8", +25.8", +0.3": a mean of +17.3" with U = 26.3" reaches past +30".
      {__LINE__, rows_of("A", {"0.1625", "0.1625", "0.1588"}), "30", "in doubt", "conforms",
       "Verdicts              0 conform, 0 do not conform, 1 in doubt\n", 4},
      // Four at +0.3" and one at +12.0": +2.6" with U = 20.6" keeps within 31".
      {__LINE__, rows_of("C", {"0.1588", "0.1588", "0.1588", "0.1588", "0.1605"}), "31", "conforms", "in doubt",
       "Verdicts              1 conform, 0 do not conform, 0 in doubt\n", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string tolerance = std::string("--tolerance ") + c.tolerance;
    const auto text = run_program(TAPER_REPORT_PATH, c.rows, kMorse2 + tolerance);
    EXPECT_TRUE(text.out.ends_with(c.counts)) << text.out;
    EXPECT_EQ(text.status, c.status);
    const auto json = run_program(TAPER_REPORT_PATH, c.rows, kMorse2 + "-f json " + tolerance);
    EXPECT_EQ(json.status, c.status);
    const std::vector<nlohmann::json> lines = json_lines(json.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back()["group"], true);
    EXPECT_EQ(lines.back()["verdict"], c.group_verdict);
    // The group's rows have no verdict of their own; the last one alone has.
    EXPECT_TRUE(lines[lines.size() - 2]["verdict"].is_null());
    const std::string last = c.rows.substr(c.rows.rfind('\n', c.rows.size() - 2) + 1);
    const auto alone = run_program(TAPER_REPORT_PATH, last, kMorse2 + "-f json " + tolerance);
    EXPECT_EQ(json_lines(alone.out).at(0)["verdict"], c.last_verdict);
  }
}

// -12.0" +- 20.0" against tolerances that lie unevenly about zero: the
// verdict and the limit it names follow the deviation's sign.
TEST(Groups, ANegativeDeviationAgainstAnUnevenTolerance) {
  struct Case {
    int line;
    const char* tolerance;
    const char* verdict;
    int status;
  };
  const Case kCases[] = {
      {__LINE__, "-40:10", "conforms: -12.0\" ± 20.0\" lies within -40.0\" to +10.0\"\n", 0},
      {__LINE__, "-35:5",
       "in doubt: -12.0\" ± 20.0\" straddles the upper limit +5.0\";\n"
       "                      U would have to shrink by 2.9\" to decide\n",
       4},
      {__LINE__, "-5:40",
       "in doubt: -12.0\" ± 20.0\" straddles the lower limit -5.0\";\n"
       "                      U would have to shrink by 12.9\" to decide\n",
       4},
      {__LINE__, "10:40", "does not conform: -12.0\" ± 20.0\" lies beyond the lower limit +10.0\"\n", 3},
      {__LINE__, "-60:-40", "does not conform: -12.0\" ± 20.0\" lies beyond the upper limit -40.0\"\n", 3},
  };
  const std::string rows = rows_of("N", {"0.1570", "0.1568", "0.1572"});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, rows, kMorse2 + "--tolerance=" + c.tolerance);
    const std::size_t group = run.out.find("\nGroup N: 3 readings of one bore\n");
    ASSERT_NE(group, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("Deviation             -12.0\" from Morse 2\n"
                                       "Verdict               ") +
                               c.verdict,
                           group),
              std::string::npos)
        << run.out.substr(group);
    EXPECT_EQ(run.status, c.status);
  }
}

// The README's three readings of A7 with k = 3: U = k sqrt((2 u_fixed)^2 +
// max(s, 2 u_varying)^2 / n), from the rows' own parts of u (their means)
// and included angles.
TEST(Groups, TheGroupsUncertaintyTakesTheCoverageFactor) {
  const std::string rows = "A7,0.600,1.6982,0.675,0.1588\nA7,0.600,1.6990,0.675,0.1590\nA7,0.600,1.6975,0.675,0.1585\n";
  const auto run = run_program(TAPER_REPORT_PATH, rows, kMorse2 + "--tolerance 40 --coverage 3 -f json");
  const std::vector<nlohmann::json> lines = json_lines(run.out);
  ASSERT_EQ(lines.size(), 4u);
  double fixed = 0, varying = 0, mean = 0, squares = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    fixed += lines[i]["u_fixed_arcsec"].get<double>() / 3;
    varying += lines[i]["u_varying_arcsec"].get<double>() / 3;
    mean += lines[i]["included_angle_deg"].get<double>() / 3;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    squares += std::pow((lines[i]["included_angle_deg"].get<double>() - mean) * 3600, 2);
  }
  const double s = std::sqrt(squares / 2);
  const nlohmann::json& group = lines[3];
  EXPECT_NEAR(group["s_included_angle_arcsec"].get<double>(), s, 1e-9);
  ASSERT_GT(s, 2 * varying);  // the scatter counts, above what the depths allow
  EXPECT_NEAR(group["U_included_angle_arcsec"].get<double>(), 3 * std::sqrt(4 * fixed * fixed + s * s / 3), 1e-9);
  EXPECT_EQ(group["coverage"], 3);
  const auto text = run_program(TAPER_REPORT_PATH, rows, kMorse2 + "--tolerance 40 --coverage 3");
  EXPECT_NE(text.out.find("\nGroup A7: 3 readings of one bore\n"
                          "Mean included angle   2.8613 deg, s = 3.5\", U = 30.5\" (k = 3)\n"
                          "Deviation             -0.2\" from Morse 2\n"
                          "Verdict               conforms: -0.2\" ± 30.5\" lies within -40.0\" to +40.0\"\n"),
            std::string::npos)
      << text.out;
}

// Three equal readings of a bore whose small sphere measures 0.1: the
// group's figures read back as the rows' own, not as a sum divided by three
// (0.1 + 0.1 + 0.1 is 0.30000000000000004).
TEST(Groups, EqualReadingsKeepTheirExactValues) {
  const std::string row = "E,0.1,1.1,0.3,0.7\n";
  const auto run = run_program(TAPER_REPORT_PATH, row + row + row, kMorse2 + "--tolerance 30 -f json");
  const std::vector<nlohmann::json> lines = json_lines(run.out);
  ASSERT_EQ(lines.size(), 4u);
  const nlohmann::json &bore = lines[0], &group = lines[3];
  ASSERT_EQ(group["group"], true);
  EXPECT_EQ(group["d1"].get<double>(), 0.1);
  std::size_t compared = 0;
  for (const auto& [key, value] : group.items()) {
    if (!value.is_number() || !bore.contains(key)) continue;
    SCOPED_TRACE(key);
    ++compared;
    if (key == "U_included_angle_arcsec" || key == "tur") {
      // The group's own: rows that do not scatter scatter as much as the
      // depths allow, 2 u_varying, and that part shrinks with the three rows:
      // k sqrt((2 u_fixed)^2 + (2 u_varying)^2 / 3); the test uncertainty
      // ratio, 60" / 2U, from it.
      const double fixed = bore["u_fixed_arcsec"].get<double>(), varying = bore["u_varying_arcsec"].get<double>();
      const double U = 2 * std::sqrt(4 * fixed * fixed + 4 * varying * varying / 3);
      EXPECT_NEAR(value.get<double>(), key == "tur" ? 60 / (2 * U) : U, 1e-9);
    } else {
      EXPECT_EQ(value.get<double>(), bore[key].get<double>());
    }
  }
  EXPECT_GE(compared, 30u);  // the rows' figures are there to compare
  EXPECT_EQ(group["s_included_angle_arcsec"], 0);
  // The CSV group row holds the same text for each reading as a bore's row.
  const auto csv = run_program(TAPER_REPORT_PATH, row + row + row, "--batch - -f csv");
  const std::size_t last = csv.out.rfind("\nE,");  // the group's row
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(csv.out.substr(last, 22), "\nE,in,0.1,1.1,0.3,0.7,") << csv.out;
}

// A reading of a group that lies farther than 5 U from the median of the
// others is warned of under its line, and the group cannot conform; of two,
// both lines and their difference. Distances worked out in Python from the
// readings, 2 asin((r2 - r1) / (h1 + r1 - h2 - r2)) each: the typo 1.1585
// for 0.1585 makes 8.576666 deg beside 2.861462 and 2.860319, 20574.7"
// from the nearer of the two others (of an even count, either middle one
// is a median); 1.5880 for 0.1588 makes 62.77 deg, 215690.8" from 2.8622.
TEST(Groups, AGrossReadingIsWarnedOfAndCannotConform) {
  struct Case {
    int line;
    std::string rows;
    std::string warning;  // empty for none
    const char* verdict;
    int status;
  };
  const std::string at = "taper-report: (standard input):";
  const Case kCases[] = {
      {__LINE__, "S03,0.600,1.6982,0.675,0.1588\nS03,0.600,1.6990,0.675,0.1590\nS03,0.600,1.6975,0.675,1.1585\n",
       at + "3: warning: this reading of \"S03\" lies 20574.7\" from the group's other readings: is it mistyped?\n",
       "in doubt: the reading at line 3 lies far from the group's other readings: is it mistyped?", 4},
      {__LINE__, "S03,0.600,1.6975,0.675,1.5880\nS03,0.600,1.6975,0.675,0.1585\n",
       at + "1: warning: the readings of \"S03\" at lines 1 and 2 differ by 215690.8\": is one of them mistyped?\n",
       "in doubt: its two readings, at lines 1 and 2, lie far apart: is one of them mistyped?", 4},
      // The README's A7: 3.5" of scatter against U = 20".
      {__LINE__, "A7,0.600,1.6982,0.675,0.1588\nA7,0.600,1.6990,0.675,0.1590\nA7,0.600,1.6975,0.675,0.1585\n", "",
       "conforms: -0.2\" ± 20.3\" lies within -30.0\" to +30.0\"", 0},
      // Two readings 15.8" apart, within 5 U = 100" of each other: no
      // warning, and -7.6" +- 25.4" (Python).
      {__LINE__, "A8,0.600,1.6982,0.675,0.1588\nA8,0.600,1.7005,0.675,0.1588\n", "",
       "in doubt: -7.6\" ± 25.4\" straddles the lower limit -30.0\"; U would have to shrink by 3.0\" to decide", 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, c.rows, kMorse2 + "--tolerance 30");
    const std::size_t counts = run.err.rfind(at.substr(0, 14));
    ASSERT_NE(counts, std::string::npos);
    EXPECT_EQ(run.err.substr(0, counts), c.warning);
    EXPECT_NE(unwrapped(run.out).find(std::string("\nVerdict               ") + c.verdict + "\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.status, c.status);
    const auto json = run_program(TAPER_REPORT_PATH, c.rows, kMorse2 + "--tolerance 30 -f json");
    EXPECT_EQ(json_lines(json.out).back()["verdict"],
              std::string(c.verdict).substr(0, std::string(c.verdict).find(':')));
  }
}

// A group's U counts the sphere diameters' part once and the depths' part
// no more than once: k sqrt((2 u_fixed)^2 + max(s, 2 u_varying)^2 / n).
// Worked out in Python (float64) from the readings, each row's two parts by
// the README's formula of u, their means over the rows, and s of the rows'
// included angles.
TEST(Groups, TheUncertaintyCountsEachPartOnce) {
  struct Case {
    int line;
    std::string rows, options;
    double U, tur;
    const char* text;  // the group's lines
  };
  const Case kCases[] = {
      // Five readings on calibrated spheres: u_fixed 0.49783", u_varying
      // 0.48508", s = 0.57396" below 2 u_varying, so U = 2 sqrt(0.99566^2 +
      // 0.97016^2 / 5) = 2.17" (2.83" when the depths counted in both) and a
      // ratio of 20 / 4.344 = 4.60, no longer below 4:1.
      {__LINE__,
       "C,0.600,1.6982,0.675,0.1588\nC,0.600,1.6983,0.675,0.1588\nC,0.600,1.6981,0.675,0.1588\n"
       "C,0.600,1.6982,0.675,0.1587\nC,0.600,1.6983,0.675,0.1589\n",
       "--tolerance 10 --u-diameter 0.000005", 2.172161791809102, 4.60370863611933,
       "Mean included angle   2.8614 deg, s = 0.6\", U = 2.2\" (k = 2)\n"
       "Deviation             +0.2\" from Morse 2\n"
       "Verdict               conforms: +0.2\" ± 2.2\" lies within -10.0\" to +10.0\"\n"
       "Uncertainty ratio     4.60 = (HIGH - LOW) / 2U, the test uncertainty ratio: 4:1 or better\n"},
      // The README's A7: s = 3.45" above 2 u_varying = 0.97", u_fixed 4.97812".
      {__LINE__, "A7,0.600,1.6982,0.675,0.1588\nA7,0.600,1.6990,0.675,0.1590\nA7,0.600,1.6975,0.675,0.1585\n",
       "--tolerance 30", 20.307600644861125, 60 / (2 * 20.307600644861125),
       "Mean included angle   2.8613 deg, s = 3.5\", U = 20.3\" (k = 2)\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto json = run_program(TAPER_REPORT_PATH, c.rows, kMorse2 + c.options + " -f json");
    const nlohmann::json group = json_lines(json.out).back();
    ASSERT_EQ(group["group"], true);
    EXPECT_NEAR(group["U_included_angle_arcsec"].get<double>(), c.U, 1e-9 * c.U);
    EXPECT_NEAR(group["tur"].get<double>(), c.tur, 1e-9 * c.tur);
    const auto text = run_program(TAPER_REPORT_PATH, c.rows, kMorse2 + c.options);
    EXPECT_NE(text.out.find(c.text), std::string::npos) << text.out;
  }
}

}  // namespace
