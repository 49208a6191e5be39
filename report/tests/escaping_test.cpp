// The inspection record and the drawings read back through an XML parser:
// the names a user gives or a table holds ('&', '<', '>' and quotes) stay
// text wherever they stand, and the batch's summary says what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/tests/files.hpp"
#include "report/tests/xml.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::file_of;
using taper::testing::path_of;
using taper::testing::read_file;
using taper::testing::run_program;
using taper::testing::shell_quoted;
using taper::testing::Xml;

bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

const std::string kMarks = "<g&\"'>";

// A batch from a file whose name holds the marks, a group and a refused
// field that hold them, against a standard whose name holds '&'.
TEST(Escaping, BatchRecordAndRunChartStayWellFormed) {
  const std::string rows =
      "A,0.600,1.6982,0.675,0.1588\n"
      "\"<g&\"\"'>\",0.600,1.6982,0.675,0.1588\n"
      "\"<g&\"\"'>\",0.600,1.6990,0.675,0.1590\n"
      "B,0.6,\"<x&\"\"'>\",0.675,0.16\n";
  const std::string batch = file_of("rows &<b>\"q\" 'x'.csv", rows);
  const std::string chart_path = path_of("chart &<>.svg");
  const auto run =
      run_program(TAPER_REPORT_PATH, "",
                  "-f html --date 2026-12-22 --standard 'Brown & Sharpe 1' --tolerance=1700:1800 --batch " +
                      shell_quoted(batch) + " --svg " + shell_quoted(chart_path));
  EXPECT_EQ(run.status, 1);  // the refused row
  const Xml page(run.out);
  ASSERT_TRUE(page.parsed()) << run.out;
  EXPECT_EQ(page.texts("//h:title"), std::vector<std::string>{"Inspection record of " + batch + ": taper-report"});
  EXPECT_TRUE(holds(page.texts("//h:dl[@class='header']/h:dd"), "Brown & Sharpe 1"));
  EXPECT_EQ(page.texts("//h:tr[h:th='Batch']/h:td"), std::vector<std::string>{batch});
  EXPECT_EQ(page.texts("//h:ul[@class='refused']/h:li"),
            std::vector<std::string>{"Line 4, id B: '<x&\"'>' is not a number"});
  EXPECT_EQ(page.texts("//h:table[@class='bores']//h:tr[@class='group']/h:td[1]"), std::vector<std::string>{kMarks});
  // The group is one bore: its block, and the section of its first reading.
  const std::vector<std::string> headings = page.texts("//h:h2");
  EXPECT_TRUE(holds(headings, "Group " + kMarks + ": 2 readings of one bore (lines 2\u20133)"));
  EXPECT_TRUE(holds(page.texts("//svg:text"),
                    "Bore " + kMarks + ". Readings in in; drawn 1 in = 200 user units. taper-report " TAPER_VERSION));
  EXPECT_TRUE(holds(page.texts("//h:h3"), "Against Brown & Sharpe 1"));
  EXPECT_TRUE(holds(page.texts("//svg:text"), "Run chart: included angle against Brown & Sharpe 1"));

  const Xml chart(read_file(chart_path));
  ASSERT_TRUE(chart.parsed()) << read_file(chart_path);
  const std::vector<std::string> titles = chart.texts("//svg:g/svg:title");
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_TRUE(titles[2].starts_with(kMarks + " (line 3): ")) << titles[2];
  EXPECT_TRUE(titles[3].starts_with(kMarks + ": mean of 2 readings: ")) << titles[3];
}

// One bore against the same standard: its record and its section.
TEST(Escaping, SingleBoreRecordAndSectionStayWellFormed) {
  const std::string section_path = path_of("section &<>.svg");
  const auto run =
      run_program(TAPER_REPORT_PATH, "",
                  "-f html --date 2026-12-22 --standard 'Brown & Sharpe 1' --tolerance 10 --part " +
                      shell_quoted(kMarks) + " --svg " + shell_quoted(section_path) + " 0.600 1.6982 0.675 0.1588");
  EXPECT_EQ(run.status, 3);  // 2.8615 deg is far from 2.3965
  const Xml page(run.out);
  ASSERT_TRUE(page.parsed()) << run.out;
  EXPECT_TRUE(holds(page.texts("//h:dl[@class='header']/h:dd"), kMarks));
  EXPECT_TRUE(holds(page.texts("//h:h3"), "Against Brown & Sharpe 1"));
  const std::string inset = "The wall (solid) against Brown & Sharpe 1 (dashed)";
  EXPECT_TRUE(holds(page.texts("//svg:text"), inset));
  const Xml section(read_file(section_path));
  ASSERT_TRUE(section.parsed());
  EXPECT_TRUE(holds(section.texts("//svg:text"), inset));
}

// The Morse 2 socket, +0.3" +- 20.0", held to +25" to +50": it lies below
// the lower limit, alone and as a group. Two rows are refused.
TEST(Escaping, SummaryCountsAndTheLimitBelowTheBore) {
  const std::string rows =
      "A,0.600,1.6982,0.675,0.1588\n"
      "G,0.600,1.6982,0.675,0.1588\n"
      "G,0.600,1.6990,0.675,0.1590\n"
      "X,0.6,1.7,0.675\n"
      "Y,0.6,y,0.675,0.16\n";
  const std::string hold = "--standard 'Morse 2' --tolerance 25:50 ";
  const auto html = run_program(TAPER_REPORT_PATH, rows, "--batch - -f html --date 2026-12-22 " + hold);
  EXPECT_EQ(html.status, 1);
  const Xml page(html.out);
  ASSERT_TRUE(page.parsed());
  const struct {
    const char* row;
    const char* count;
  } kCounts[] = {{"Rows read", "5"},
                 {"Rows reported", "3"},
                 {"Rows refused", "2"},
                 {"Bores that conform", "0"},
                 {"Bores that do not conform", "2"},
                 {"Bores that are in doubt", "0"}};
  for (const auto& c : kCounts) {
    EXPECT_EQ(page.texts(("//h:tr[h:th='" + std::string(c.row) + "']/h:td").c_str()), std::vector<std::string>{c.count})
        << c.row;
  }
  // G's rows leave the verdict to their group.
  EXPECT_EQ(page.texts("//h:section[@class='bore']/h:p[starts-with(., 'Verdict')]"),
            (std::vector<std::string>{"Verdict: does not conform +0.3″ ± 20.0″ lies beyond the lower limit +25.0″."}));
  EXPECT_EQ(page.texts("//h:section[@class='group']/h:p[starts-with(., 'Verdict')]"),
            std::vector<std::string>{"Verdict: does not conform -1.8″ ± 20.3″ lies beyond the lower limit +25.0″."});
  const auto text = run_program(TAPER_REPORT_PATH, rows, "--batch - " + hold);
  EXPECT_NE(text.out.find("\nRows reported         3\n"), std::string::npos) << text.out;
  EXPECT_TRUE(text.out.ends_with("Verdicts              0 conform, 2 do not conform, 0 in doubt\n")) << text.out;
  const auto one =
      run_program(TAPER_REPORT_PATH, "", "-f html --date 2026-12-22 " + hold + "0.600 1.6982 0.675 0.1588");
  EXPECT_EQ(Xml(one.out).texts("//h:section[@class='bore']/h:p[1]"),
            std::vector<std::string>{"Verdict: does not conform +0.3″ ± 20.0″ lies beyond the lower limit +25.0″."});
}

}  // namespace
