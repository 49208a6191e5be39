// A batch's rows as taper-report takes them in and gives them out: a row
// is an optional id and two readings per sphere, never readings from other
// columns.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/tests/json_lines.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::run_program;

TEST(BatchRows, AnIdAndTwoReadingsPerSphereMakeARow) {
  const std::string rows =
      "A1,0.600,1.6982,0.675,0.1588\n"      // 1
      "A2,x,0.600,1.6982,0.675,0.1588\n"    // 2: an extra column before the readings
      "A3,0.600,1.6982,0.675,0.1588,\n"     // 3: a comma after them
      "A4,a,b,0.600,1.6982,0.675,0.1588\n"  // 4
      "\"\"\n"                              // 5: one empty field, not a blank line
      "\"\",\"\"\n"                         // 6
      "  \n"                                // 7: blank
      "0.5,2,0.75,1\n";                     // 8
  const auto run = run_program(TAPER_REPORT_PATH, rows, "--batch - -f json");
  const std::string at = "taper-report: (standard input):";
  const std::string expected = ": expected 4 fields (d1,h1,d2,h2) or 5 (id,d1,h1,d2,h2), found ";
  const std::string three = " (6 fields are the readings of 3 spheres; a row with an id has an odd count)\n";
  EXPECT_EQ(run.err, at + "2: 'A2' is not a number" + three + at + "3: 'A3' is not a number" + three + at +
                         "4: 'a' is not a number\n" + at + "5" + expected + "1\n" + at + "6" + expected + "2\n" +
                         "taper-report: 7 rows read, 2 reported, 5 refused\n");
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> ids;
  for (const nlohmann::json& line : taper::testing::json_lines(run.out)) ids.push_back(line["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"A1", "8"}));
}

// A CR alone is a line end to many readers of CSV: an id that holds one is
// quoted, as one that holds a comma, a quote or a LF is.
TEST(BatchRows, AnIdWithALineBreakOrACommaIsQuotedInCsv) {
  const std::string readings = ",0.600,1.6982,0.675,0.1588\n";
  const auto run = run_program(TAPER_REPORT_PATH,
                               "\"a\rb\"" + readings + "\"c\r\"" + readings + "\"d\ne\"" + readings + "\"f,g\"" +
                                   readings + "\"h\"\"i\"" + readings + "j k" + readings,
                               "--batch - -f csv");
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> ids;
  for (std::size_t start = run.out.find('\n') + 1; start < run.out.size();) {
    const std::size_t unit = run.out.find(",in,", start);
    ASSERT_NE(unit, std::string::npos);
    ids.push_back(run.out.substr(start, unit - start));
    start = run.out.find('\n', unit) + 1;
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"\"a\rb\"", "\"c\r\"", "\"d\ne\"", "\"f,g\"", "\"h\"\"i\"", "j k"}));
}

}  // namespace
