// Transcripts of taper-report at the bench: sphere diameters given once,
// files as spreadsheets write them, a file without rows, an id seen again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/tests/files.hpp"
#include "report/tests/json_lines.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::file_of;
using taper::testing::json_lines;
using taper::testing::run_program;

const std::string kTitle = "\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n";

// With --spheres the depths alone make the very report that the four
// readings make, from arguments, prompts and batch rows alike.
TEST(TaperReportSpheres, DepthsAloneMakeTheSameReport) {
  struct Case {
    int line;
    std::string given_once, replies_given_once;  // options and standard input with --spheres
    std::string four, replies_four;              // and with the four readings
    const char* prompts;                         // the prompts' line before the report
  };
  const Case kCases[] = {
      {__LINE__, "--spheres=0.600,0.675 1.6982 0.1588", "", "0.600 1.6982 0.675 0.1588", "", ""},
      {__LINE__, "--spheres=32,40 --unit mm -f json -- 76 -8", "", "--unit mm -f json -- 32 76 40 -8", "", ""},
      // The depths' prompts offer no default: theirs were made for other spheres.
      {__LINE__, "--spheres=0.6,0.675", "1.6982\n0.1588\n", "", "0.6\n1.6982\n0.675\n0.1588\n",
       "Depth to top of small sphere ? Depth to top of large sphere ? "},
      {__LINE__, "--spheres=0.6,0.675 --batch - -f csv", "id,h1,h2\nA1,1.6982,0.1588\n1.699,0.159\n",
       "--batch - -f csv", "id,d1,h1,d2,h2\nA1,0.6,1.6982,0.675,0.1588\n0.6,1.699,0.675,0.159\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto once = run_program(TAPER_REPORT_PATH, c.replies_given_once, c.given_once);
    const auto four = run_program(TAPER_REPORT_PATH, c.replies_four, c.four);
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.err, "");
    if (*c.prompts == '\0') {
      EXPECT_EQ(once.out, four.out);
    } else {
      ASSERT_TRUE(once.out.starts_with(kTitle + c.prompts)) << once.out;
      const std::size_t report = four.out.rfind("? ");
      ASSERT_NE(report, std::string::npos);
      EXPECT_EQ(once.out.substr(kTitle.size() + std::string(c.prompts).size()), four.out.substr(report + 2));
    }
  }
}

TEST(TaperReportSpheres, ARowOfAnotherCountNamesTheOption) {
  const std::string path = file_of("spheres.csv", "A1,1.6982,0.1588\nA2,0.6,1.699,0.675,0.159\nA3,1.7,0.16,9\n");
  const auto run = run_program(TAPER_REPORT_PATH, "", "-f json --spheres=0.6,0.675 --batch " + path);
  const std::string at = "taper-report: " + path + ":";
  EXPECT_EQ(run.err, at + "2: expected 2 fields (h1,h2) or 3 (id,h1,h2) with --spheres, found 5\n" + at +
                         "3: expected 2 fields (h1,h2) or 3 (id,h1,h2) with --spheres, found 4\n" +
                         "taper-report: 3 rows read, 1 reported, 2 refused\n");
  EXPECT_EQ(run.status, 1);
  const auto lines = json_lines(run.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["d1"], 0.6);
  EXPECT_EQ(lines[0]["d2"], 0.675);
}

// One shift's bores as each kind of spreadsheet writes them: every file
// reads as the same bores, given its delimiter and decimal separator.
TEST(TaperReportSpreadsheets, EachDialectReadsTheSameBores) {
  const std::string kPlain = "id,d1,h1,d2,h2\nA1,0.600,1.6982,0.675,0.1588\nA2,0.600,1.6990,0.675,0.1590\n";
  struct Case {
    int line;
    std::string file;
    const char* options;
  };
  const Case kCases[] = {
      {__LINE__, "id;d1;h1;d2;h2\nA1;0,600;1,6982;0,675;0,1588\r\nA2;0,600;1,6990;0,675;0,1590\r\n",
       "--delimiter=';' --decimal-comma"},
      {__LINE__,
       "id,d1,h1,d2,h2\nA1,\"0,600\",\"1,6982\",\"0,675\",\"0,1588\"\nA2,\"0,600\",\"1,6990\",\"0,675\",\"0,1590\"\n",
       "--decimal-comma"},
      {__LINE__, "id\td1\th1\td2\th2\nA1\t0.600\t1.6982\t0.675\t0.1588\nA2\t0.600\t1.6990\t0.675\t0.1590\n",
       "--delimiter=tab"},
      {__LINE__, "A1;0.600;1.6982;0.675;0.1588\nA2;0.600;1.6990;0.675;0.1590\n", "--delimiter ';'"},
      {__LINE__, "\xef\xbb\xbf" + kPlain, ""},                                // a byte-order mark before the header
      {__LINE__, "\xef\xbb\xbf" + kPlain.substr(kPlain.find('\n') + 1), ""},  // and before the first row
  };
  // The same bores, their readings as the file writes them aside.
  const auto figures = [](const std::string& out) {
    std::vector<nlohmann::json> lines = json_lines(out);
    for (nlohmann::json& j : lines) {
      for (const char* key : {"d1_text", "h1_text", "d2_text", "h2_text"}) j.erase(key);
    }
    return lines;
  };
  const auto expected = run_program(TAPER_REPORT_PATH, kPlain, "--batch - -f json");
  ASSERT_EQ(json_lines(expected.out).size(), 2u);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string path = file_of("dialect.csv", c.file);
    const auto run = run_program(TAPER_REPORT_PATH, "", std::string("-f json ") + c.options + " --batch " + path);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(figures(run.out), figures(expected.out));
    const auto lines = json_lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["d1_text"],
              std::string(c.options).find("decimal-comma") != std::string::npos ? "0,600" : "0.600");
  }
}

// Read as a plain file, a spreadsheet's rows are each refused by their
// line, with what reads them; a first row is never taken for a header.
TEST(TaperReportSpreadsheets, RefusedRowsSayWhatReadsThem) {
  struct Case {
    int line;
    std::string file;
    std::vector<std::string> reasons;  // line: reason
  };
  const Case kCases[] = {
      {__LINE__,
       "A1;0,600;1,6982;0,675;0,1588\n",
       {"1: fields are separated by ';': use --delimiter=';' and --decimal-comma"}},
      {__LINE__,
       "A1,\"0,600\",\"1,6982\",\"0,675\",\"0,1588\"\n",
       {"1: readings have a decimal comma: use --decimal-comma"}},
      {__LINE__,
       "id;d1;h1;d2;h2\nA1;0.600;1.6982;0.675;0.1588\n",
       {"1: fields are separated by ';': use --delimiter=';'", "2: fields are separated by ';': use --delimiter=';'"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string path = file_of("spreadsheet.csv", c.file);
    const auto run = run_program(TAPER_REPORT_PATH, "", "--batch " + path);
    std::string err;
    for (const std::string& reason : c.reasons) err += "taper-report: " + path + ":" + reason + "\n";
    const std::string n = std::to_string(c.reasons.size());
    EXPECT_EQ(run.err, err + "taper-report: " + n + " rows read, 0 reported, " + n + " refused\n");
    EXPECT_EQ(run.status, 1);
  }
}

// A file or standard input without a row is refused, in every format, and
// no bore is reported.
TEST(TaperReportSpreadsheets, NoRowsIsRefused) {
  struct Case {
    int line;
    std::string file;
    bool from_stdin;
  };
  const Case kCases[] = {
      {__LINE__, "", false},
      {__LINE__, "", true},
      {__LINE__, "id,d1,h1,d2,h2\n", false},
      {__LINE__, "\xef\xbb\xbf# the night shift measured nothing\n\n", true},
  };
  for (const Case& c : kCases) {
    for (const char* format : {"text", "csv", "json", "html"}) {
      SCOPED_TRACE(std::to_string(c.line) + " " + format);
      const std::string path = c.from_stdin ? "-" : file_of("empty.csv", c.file);
      const auto run =
          run_program(TAPER_REPORT_PATH, c.from_stdin ? c.file : "", std::string("-f ") + format + " --batch " + path);
      EXPECT_EQ(run.err, "taper-report: " + (c.from_stdin ? std::string("(standard input)") : path) + ": no rows\n");
      EXPECT_EQ(run.status, 1);
      const std::string f = format;
      if (f == "json") {
        EXPECT_EQ(run.out, "");
      } else if (f == "csv") {
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);  // the header alone
      } else {
        EXPECT_NE(run.out.find(f == "text" ? "\nRows reported         0\n" : ">Rows read</th><td class=\"number\">0<"),
                  std::string::npos)
            << run.out;
      }
    }
  }
}

// An id that comes back after its group ended is reported as another bore
// and warned of once, at the line it comes back on; the status stays.
TEST(TaperReportBatch, AnIdSeenAgainIsWarnedOnce) {
  const std::string path = file_of("again.csv",
                                   "id,d1,h1,d2,h2\n"
                                   "A5,0.600,1.6982,0.675,0.1588\n"    // 2
                                   "A5,0.600,1.6990,0.675,0.1590\n"    // 3: the same bore again
                                   "A6,0.600,1.6982,0.675,0.1588\n"    // 4
                                   "A5,0.600,1.6975,0.675,0.1585\n"    // 5: another bore A5
                                   "A6,0.600,1.6982,0.675,0.1588\n"    // 6
                                   "A5,0.600,1.6982,0.675,0.1588\n");  // 7: said once already
  for (const char* tolerance : {"30", "-10:0"}) {
    SCOPED_TRACE(tolerance);
    const auto run =
        run_program(TAPER_REPORT_PATH, "",
                    std::string("-f json --standard 'Morse 2' --tolerance=") + tolerance + " --batch " + path);
    const bool conform = std::string(tolerance) == "30";
    EXPECT_EQ(
        run.err,
        "taper-report: " + path + ":5: id \"A5\" was already reported at line 2; reported as another bore\n" +
            "taper-report: " + path + ":6: id \"A6\" was already reported at line 4; reported as another bore\n" +
            "taper-report: 6 rows read, 6 reported, 0 refused; bores: " +
            (conform ? "5 conform, 0 do not conform, 0 in doubt\n" : "0 conform, 0 do not conform, 5 in doubt\n"));
    EXPECT_EQ(run.status, conform ? 0 : 4);
    std::vector<std::string> ids;
    for (const auto& j : json_lines(run.out)) {
      ids.push_back((j.contains("group") ? "group " : "") + j["id"].get<std::string>());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"A5", "A5", "group A5", "A6", "A5", "A6", "A5"}));
  }
  // In a study of a master every row is a reading of it, whatever its id.
  const auto study =
      run_program(TAPER_REPORT_PATH, "", "--study=type1 --reference=2.8614 --tolerance=30 --batch " + path);
  EXPECT_EQ(study.err, "");
}

}  // namespace
