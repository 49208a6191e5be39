// taper-report's prompts and what it says of the values it was given: the
// prompts stay with the user when the report goes into a file, the last
// reply counts without its line end, and a value given is not the default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/tests/files.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::read_file;
using taper::testing::run_program;

const std::string kMorse2 = "0.600\n1.6982\n0.675\n0.1588\n";
const std::string kMorse2Results =
    "\nD1 small sphere       0.600 in\nH1 depth to its top   1.6982 in\nD2 large sphere       0.675 in\n"
    "H2 depth to its top   0.1588 in\n"
    "\nTaper half angle = 1.4307 deg = 0.0250 in/in\nTaper included angle = 2.8615 deg = 0.0499 in/in\n";

// With --output the file holds the report that the readings as arguments
// give, and the title and the prompts go where the user sees them.
TEST(Prompts, WithOutputTheyStayWithTheUser) {
  const std::string path = taper::testing::path_of("report.txt");
  const auto asked = run_program(TAPER_REPORT_PATH, kMorse2, "-o '" + path + "'");
  EXPECT_EQ(asked.status, 0);
  EXPECT_EQ(asked.out, "");
  EXPECT_TRUE(
      asked.err.starts_with("\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n"
                            "Diameter of small sphere [0.5] ? "))
      << asked.err;
  EXPECT_TRUE(asked.err.ends_with("Depth to top of large sphere [1] ? ")) << asked.err;
  const std::string report = read_file(path);
  EXPECT_TRUE(report.starts_with(kMorse2Results)) << report;
  EXPECT_EQ(report, run_program(TAPER_REPORT_PATH, "", "0.600 1.6982 0.675 0.1588").out);

  // At a terminal, as the user types each reply once its prompt shows.
  const std::string typed_path = taper::testing::path_of("typed.txt");
  taper::testing::Terminal terminal(TAPER_REPORT_PATH, {"--no-edit", "--output=" + typed_path});
  for (const char* reply : {"0.600\r", "1.6982\r", "0.675\r", "0.1588\r"}) {
    ASSERT_TRUE(terminal.wait_for("] ? "));
    terminal.type(reply);
  }
  const auto shown = terminal.finish();
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("Depth to top of large sphere [1] ? 0.1588"), std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.find("Taper half angle"), std::string::npos) << shown.out;
  EXPECT_EQ(read_file(typed_path), report);
}

// A file or a pipe whose last reply has no line end: it is a reply.
TEST(Prompts, TheLastReplyNeedsNoLineEnd) {
  struct Case {
    int line;
    std::string replies;
    const char* shown;  // on standard output, or on standard error with status 1
    int status;
  };
  const Case kCases[] = {
      {__LINE__, "0.600\n1.6982\n0.675\n0.1588", "\nTaper half angle = 1.4307 deg = 0.0250 in/in\n", 0},
      {__LINE__, "0.600\r\n1.6982\r\n0.675\r\n0.1588\r", "\nTaper half angle = 1.4307 deg = 0.0250 in/in\n", 0},
      // 0.6, the defaults 2 and 0.75, and 1.
      {__LINE__, "0.6\n\n\n1", "\nTaper half angle = 4.6507 deg = 0.0811 in/in\n", 0},
      // 0.6 on line 1, then the end of the input.
      {__LINE__, "0.6", "taper-report: line 2: end of input before \"Depth to top of small sphere\"\n", 1},
      {__LINE__, "0.6\n1.7\n0.675\n0.1x", "taper-report: line 4: '0.1x' is not a number\n", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, c.replies);
    EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.shown), std::string::npos) << run.out << run.err;
    EXPECT_EQ(run.status, c.status);
  }
}

// A verdict, or diameters from --spheres, would judge a default or pair a
// depth's default with spheres it was not made for: the prompts then offer
// none, an empty reply is refused from a pipe, and at a terminal it is
// asked again. Without them the prompts keep their defaults.
std::string marked_default(std::string report) {
  const std::string line = "D2 large sphere       0.75 in";
  return report.replace(report.find(line), line.size(), line + " (default)");
}

TEST(Prompts, NoDefaultWhereAVerdictOrTheSpheresWouldJudgeIt) {
  const std::string kTitle = "\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n";
  const std::string kBare = "Diameter of small sphere ? Depth to top of small sphere ? Diameter of large sphere ? ";
  struct Case {
    int line;
    const char* options;
    const char* replies;
    std::string out;
    const char* err;
    int status;
  };
  const Case kCases[] = {
      // Without the blank line the bore is 10836" off Morse 2, from D2 = 0.75.
      {__LINE__, "--standard MT2 --tolerance 30", "0.600\n1.6982\n\n0.1588\n", kTitle + kBare,
       "taper-report: line 3: \"Diameter of large sphere\" has no default here: a reading is needed\n", 1},
      {__LINE__, "--standard MT2", "0.600\n1.6982\n\n0.1588\n", kTitle + kBare,
       "taper-report: line 3: \"Diameter of large sphere\" has no default here: a reading is needed\n", 1},
      {__LINE__, "--spheres=0.600,0.675", "\n0.1588\n", kTitle + "Depth to top of small sphere ? ",
       "taper-report: line 1: \"Depth to top of small sphere\" has no default here: a reading is needed\n", 1},
      // Every reading typed: the prompts without defaults, then the report.
      {__LINE__, "--spheres=0.600,0.675", "1.6982\n0.1588\n",
       kTitle + "Depth to top of small sphere ? Depth to top of large sphere ? " +
           run_program(TAPER_REPORT_PATH, "", "--spheres=0.600,0.675 1.6982 0.1588").out,
       "", 0},
      // Nothing judged: the defaults and their marks, byte for byte.
      {__LINE__, "", "0.600\n1.6982\n\n0.1588\n",
       kTitle +
           "Diameter of small sphere [0.5] ? Depth to top of small sphere [2] ? Diameter of large sphere "
           "[0.75] ? Depth to top of large sphere [1] ? " +
           marked_default(run_program(TAPER_REPORT_PATH, "", "0.600 1.6982 0.75 0.1588").out),
       "", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, c.replies, c.options);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
  }

  // At a terminal the empty reply is said and asked again.
  taper::testing::Terminal terminal(TAPER_REPORT_PATH, {"--no-edit", "--standard=MT2", "--tolerance=30"});
  for (const char* reply : {"0.600\r", "1.6982\r", "\r", "0.675\r", "0.1588\r"}) {
    ASSERT_TRUE(terminal.wait_for(" ? "));
    terminal.type(reply);
  }
  const auto shown = terminal.finish();
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("Diameter of large sphere ? \r\n"
                           "taper-report: \"Diameter of large sphere\" has no default here: a reading is needed\r\n"
                           "Diameter of large sphere ? 0.675\r\n"),
            std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("conforms: +0.3\" \u00b1 20.0\" lies within -30.0\" to +30.0\""), std::string::npos);
}

// "(default)" marks the instruments' values that the user left alone, also
// where a value given equals the default.
TEST(Prompts, AValueGivenIsNotTheDefault) {
  struct Case {
    int line;
    const char* options;
    const char* depth;  // the text report's line and the record's cell
    const char* diameter;
    const char* depth_cell;
    const char* diameter_cell;
  };
  const Case kCases[] = {
      {__LINE__, "", "u of one depth      0.0001 in (default);", "u of one diameter   0.00005 in (default);",
       ">0.0001 in (default)</td>", ">0.00005 in (default)</td>"},
      {__LINE__, "--u-depth 0.0001", "u of one depth      0.0001 in;", "u of one diameter   0.00005 in (default);",
       ">0.0001 in</td>", ">0.00005 in (default)</td>"},
      {__LINE__, "--u-diameter=0.00005", "u of one depth      0.0001 in (default);", "u of one diameter   0.00005 in;",
       ">0.0001 in (default)</td>", ">0.00005 in</td>"},
      {__LINE__, "--u-depth 0 --u-diameter 0", "u of one depth      0 in;", "u of one diameter   0 in;", ">0 in</td>",
       ">0 in</td>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string args = std::string(c.options) + " 0.600 1.6982 0.675 0.1588";
    const auto text = run_program(TAPER_REPORT_PATH, "", args);
    EXPECT_NE(text.out.find(c.depth), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(c.diameter), std::string::npos) << text.out;
    const auto html = run_program(TAPER_REPORT_PATH, "", "-f html --date 2026-12-22 " + args);
    EXPECT_NE(html.out.find(c.depth_cell), std::string::npos);
    EXPECT_NE(html.out.find(c.diameter_cell), std::string::npos);
  }
}

}  // namespace
