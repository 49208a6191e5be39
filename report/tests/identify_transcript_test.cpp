// Transcripts of what taper-report says a bore is, of the warnings on
// readings that cannot be what the user meant, of the names a shop writes
// and of the list of standards, in every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/figures/standard_tapers.hpp"
#include "report/tests/unwrapped.hpp"
#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::run_program;
using taper::testing::unwrapped;

const std::string kMorse2 = " 0.600 1.6982 0.675 0.1588";
const std::string kSwapped = " 0.600 0.1588 0.675 1.6982";  // the Morse 2 socket's depths swapped
const std::string kMetric80 = " 70 164.5626 78 0.5126";     // a Metric 80 socket, in millimetres
const std::string kSize40 = " -- 30 33.4549 40 -6.1935";    // a 7:24 size 40 socket, in millimetres
const std::string kWidens =
    "the large sphere lies deeper than the small one: a bore that widens going in; were the depths swapped?";
const char* const kFormats[] = {"text", "csv", "json", "html"};

// What each format says of the bore's warning: the text its lines, CSV its
// field, JSON its list, the record its paragraph.
void expect_warning_in(const char* format, const std::string& out, const std::string& warning) {
  const std::string f = format;
  if (f == "text") {
    EXPECT_NE(unwrapped(out).find("\nWarning: " + warning + "\n"), std::string::npos) << out;
  } else if (f == "csv") {
    EXPECT_NE(out.find("," + warning + ","), std::string::npos) << out;
  } else if (f == "json") {
    EXPECT_EQ(nlohmann::json::parse(out)["warnings"], std::vector<std::string>{warning});
  } else {
    const std::string end = warning.back() == '?' ? "" : ".";
    EXPECT_NE(out.find("<p class=\"warning\"><strong>Warning:</strong> " + warning + end + "</p>"), std::string::npos);
  }
}

// Every format names the bore, as its size or as none.
TEST(TaperReportIdentifies, TheBoreInEveryFormat) {
  struct Case {
    int line;
    std::string args;
    const char* text;
    const char* identified;
  };
  const Case kCases[] = {
      {__LINE__, kMorse2, "\nIdentified as Morse 2: gauge diameter 0.7000 in at depth 0.0000 in\n", "Morse 2"},
      {__LINE__, "--unit mm" + kMetric80, "\nIdentified as Metric 80: gauge diameter 80.0000 mm at depth 0.0000 mm\n",
       "Metric 80"},
      {__LINE__, "--unit mm" + kSize40, "\nIdentified as 7:24 size 40: gauge diameter 44.4500 mm at depth 0.0000 mm\n",
       "7:24 size 40"},
      // 6.03 deg, where no size lies; 2 (0.25 / cos + 2.25 tan) = 0.73786 in
      // at depth 0 (Python).
      {__LINE__, " -- 0.5 2 0.6 1", "\nNo standard size fits: the bore's diameter at depth 0 is 0.7379 in\n", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto text = run_program(TAPER_REPORT_PATH, "", c.args);
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.status, 0);
    // The line follows the nearest standards.
    const std::size_t table = text.out.find("diff.  included angle        diff.\n"), line = text.out.find(c.text);
    ASSERT_NE(line, std::string::npos) << text.out;
    EXPECT_LT(table, line);
    EXPECT_EQ(text.out.find("\nAn error of"), text.out.find("\n\n", line + 1) + 1);
    const auto json = nlohmann::json::parse(run_program(TAPER_REPORT_PATH, "", "-f json " + c.args).out);
    const auto csv = run_program(TAPER_REPORT_PATH, "", "-f csv " + c.args).out;
    const auto html = run_program(TAPER_REPORT_PATH, "", "-f html --date 2026-12-22 " + c.args).out;
    if (c.identified == nullptr) {
      EXPECT_TRUE(json["identified"].is_null());
      EXPECT_TRUE(json["identified_gauge_line_depth"].is_null());
      EXPECT_NE(html.find("<p class=\"identified\">No standard size fits: the bore's diameter at depth 0 is "),
                std::string::npos);
    } else {
      EXPECT_EQ(json["identified"], c.identified);
      EXPECT_NEAR(json["identified_gauge_line_depth"].get<double>(), 0, 5e-5);
      EXPECT_NE(csv.find(std::string(",") + c.identified + ","), std::string::npos) << csv;
      EXPECT_NE(html.find(std::string("<p class=\"identified\">Identified as ") + c.identified), std::string::npos);
    }
    EXPECT_EQ(json["warnings"], std::vector<std::string>{});
  }
}

// Readings in one unit given as the other are reported all the same, with
// a warning on standard error and in every format.
TEST(TaperReportWarns, OfReadingsInTheOtherUnit) {
  struct Case {
    int line;
    std::string args;
    std::string warning;
  };
  const Case kCases[] = {
      {__LINE__, "--unit mm" + kMorse2,
       "these readings fit Morse 2 if they are in inches (--unit in); read as millimetres they fit no standard size"},
      {__LINE__, kMetric80,
       "these readings fit Metric 80 if they are in millimetres (--unit mm); read as inches they fit no standard "
       "size"},
      {__LINE__, kSize40,
       "these readings fit 7:24 size 40 if they are in millimetres (--unit mm); read as inches they fit no "
       "standard size"},
  };
  for (const Case& c : kCases) {
    for (const char* format : kFormats) {
      SCOPED_TRACE(std::to_string(c.line) + " " + format);
      const auto run = run_program(TAPER_REPORT_PATH, "", std::string("--date 2026-12-22 -f ") + format + " " + c.args);
      EXPECT_EQ(run.err, "taper-report: warning: " + c.warning + "\n");
      EXPECT_EQ(run.status, 0);  // a warning is not a refusal
      expect_warning_in(format, run.out, c.warning);
    }
  }
  const auto text = run_program(TAPER_REPORT_PATH, "", "--unit mm" + kMorse2);
  EXPECT_NE(text.out.find("\nNo standard size fits: the bore's diameter at depth 0 is 0.7000 mm\n"
                          "Warning: these readings fit Morse 2 if they are in inches (--unit in);\n"
                          "         read as millimetres they fit no standard size\n"),
            std::string::npos)
      << text.out;
}

// A large sphere deeper than the small one is a reading mistake: warned,
// and held to a standard it does not conform, with that reason and no
// deviation.
TEST(TaperReportWarns, OfSwappedDepthsThatDoNotConform) {
  struct Case {
    int line;
    const char* options;
    const char* verdict;
    int status;
  };
  const Case kCases[] = {
      {__LINE__, "", nullptr, 0},
      {__LINE__, "--standard 'Morse 2'", "does not conform", 3},
      {__LINE__, "--standard 'Morse 2' --tolerance 30", "does not conform", 3},
      {__LINE__, "--standard mt2 --tolerance=-1000:1000", "does not conform", 3},  // whatever the tolerance
  };
  for (const Case& c : kCases) {
    for (const char* format : kFormats) {
      SCOPED_TRACE(std::to_string(c.line) + " " + format);
      const auto run = run_program(TAPER_REPORT_PATH, "",
                                   std::string("--date 2026-12-22 -f ") + format + " " + c.options + kSwapped);
      EXPECT_EQ(run.err, "taper-report: warning: " + kWidens + "\n");
      EXPECT_EQ(run.status, c.status);
      expect_warning_in(format, run.out, kWidens);
      const std::string f = format;
      if (f == "json") {
        const auto j = nlohmann::json::parse(run.out);
        EXPECT_TRUE(j["deviation_arcsec"].is_null());
        EXPECT_EQ(j["verdict"], c.verdict != nullptr ? nlohmann::json(c.verdict) : nlohmann::json());
      } else if (f == "text" && c.verdict != nullptr) {
        EXPECT_NE(run.out.find("\nDeviation             none: the bore widens going in\n"), std::string::npos);
        EXPECT_TRUE(unwrapped(run.out).ends_with("\nVerdict               does not conform: " + kWidens + "\n"))
            << run.out;
      } else if (f == "html" && c.verdict != nullptr) {
        EXPECT_NE(run.out.find("<p>Verdict: <strong class=\"verdict does-not-conform\">does not conform</strong> " +
                               kWidens + "</p>"),
                  std::string::npos);
      } else if (f == "csv" && c.verdict != nullptr) {
        // The verdict, then the readings as entered and the date, and no instrument named.
        EXPECT_TRUE(run.out.ends_with(",does not conform,0.600,0.1588,0.675,1.6982,,,,2026-12-22,,,,,2,,,,,false,1,\n"))
            << run.out;
      }
    }
  }
}

// In a batch each bore's warnings follow its place, once for each row;
// the rows are reported all the same, and a group with a row that widens
// does not conform.
TEST(TaperReportWarns, EachRowOfABatchUnderItsLine) {
  const std::string rows =
      "id,d1,h1,d2,h2\n"
      "A1,0.600,1.6982,0.675,0.1588\n"
      "A2,0.600,0.1588,0.675,1.6982\n"
      "A2,0.600,0.1590,0.675,1.6990\n"
      "A3,70,164.5626,78,0.5126\n";
  const auto run = run_program(TAPER_REPORT_PATH, rows, "--batch - --standard MT2 --tolerance 30");
  const std::string at = "taper-report: (standard input):";
  EXPECT_EQ(run.err,
            at + "3: warning: " + kWidens + "\n" + at + "4: warning: " + kWidens + "\n" + at +
                "5: warning: these readings fit Metric 80 if they are in millimetres (--unit mm); read as "
                "inches they fit no standard size\n"
                "taper-report: 4 rows read, 4 reported, 0 refused; bores: 1 conform, 1 do not conform, 1 in doubt\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.out.find("\nGroup A2: 2 readings of one bore\n"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\nVerdicts              1 conform, 1 do not conform, 1 in doubt\n")) << run.out;
  // The group that widens has no deviation: the process is the other two.
  // A3, whose readings fit Metric 80 only in millimetres, is in doubt.
  EXPECT_NE(run.out.find("\nProcess capability over 2 bores, one value per bore (a group's mean once), in file order\n"
                         "Left out              1 bore that widens going in: no deviation from the standard\n"),
            std::string::npos);
  // Read as inches, A3 is an 80 in bore of 1:20 within Morse 2's angle:
  // its warning, in its block, says what it is, and its verdict why.
  const std::size_t a3 = run.out.find("\nBore A3 (line 5)\n");
  ASSERT_NE(a3, std::string::npos);
  EXPECT_NE(run.out.find("\nWarning: these readings fit Metric 80", a3), std::string::npos);
  EXPECT_NE(unwrapped(run.out).find("\nVerdict               in doubt: the readings fit Metric 80 only in millimetres: "
                                    "their uncertainties were taken in inches; give --unit\n",
                                    a3),
            std::string::npos);
}

// What each format gives as the verdict and its reason: the text its line,
// JSON and CSV the verdict alone, the record its paragraph.
void expect_verdict_in(const char* format, const std::string& out, const char* verdict, const std::string& reason) {
  const std::string f = format;
  if (f == "text") {
    EXPECT_NE(unwrapped(out).find("\nVerdict               " + std::string(verdict) + ": " + reason + "\n"),
              std::string::npos)
        << out;
  } else if (f == "csv") {
    EXPECT_NE(out.find(std::string(",") + verdict + ","), std::string::npos) << out;
  } else if (f == "json") {
    EXPECT_EQ(nlohmann::json::parse(out)["verdict"], verdict);
  } else {
    const std::string mark = std::string(verdict) == "in doubt" ? "in-doubt" : "does-not-conform";
    std::string escaped;
    for (const char c : reason) escaped += c == '\'' ? std::string("&apos;") : std::string(1, c);
    EXPECT_NE(out.find("<p>Verdict: <strong class=\"verdict " + mark + "\">" + verdict + "</strong> " + escaped + "."),
              std::string::npos);
  }
}

// Readings in the other unit cannot conform: their uncertainties were taken
// in the wrong unit, and depths alone in it (the diameters from --spheres)
// make the wrong angle too. Held to a standard they are in doubt, status 4,
// in every format; the warning says what they would be.
TEST(TaperReportVerdicts, ReadingsInTheOtherUnitAreInDoubt) {
  const std::string kMorse2Mm = " 15.24 43.134 17.145 4.034";  // the Morse 2 socket in millimetres
  const std::string kInMm =
      "the readings fit Morse 2 only in millimetres: their uncertainties were taken in inches; "
      "give --unit";
  const std::string kReadingsMm =
      "these readings fit Morse 2 if they are in millimetres (--unit mm); read as inches "
      "they fit no standard size";
  const std::string kDepthsMm =
      "these depths fit Morse 2 if they are in millimetres and the diameters of --spheres "
      "in inches; read as inches they fit no standard size";
  struct Case {
    int line;
    std::string args;
    std::string warning;  // empty for none
    const char* verdict;  // nullptr for none
    std::string reason;
    int status;
  };
  const Case kCases[] = {
      // Conformed at U = 0.8", the inch uncertainties taken for millimetres.
      {__LINE__, "--standard MT2 --tolerance 3" + kMorse2Mm, kReadingsMm, "in doubt", kInMm, 4},
      {__LINE__, "--standard MT2" + kMorse2Mm, kReadingsMm, "in doubt", kInMm, 4},  // a standard alone
      {__LINE__, "--unit mm --standard MT2 --tolerance 30" + kMorse2,
       "these readings fit Morse 2 if they are in "
       "inches (--unit in); read as millimetres they fit no standard size",
       "in doubt",
       "the readings fit Morse 2 only in inches: their uncertainties were taken in millimetres; give --unit", 4},
      // The depths in millimetres beside the pair's inch diameters: without
      // the warning, "does not conform" by -9904.9".
      {__LINE__, "--standard MT2 --tolerance 3 --spheres=0.600,0.675 43.134 4.034", kDepthsMm, "in doubt",
       "the depths fit Morse 2 only in millimetres: their uncertainties were taken in inches; give --unit, and "
       "--spheres in that unit",
       4},
      // The pair in millimetres too: every reading in the other unit.
      {__LINE__, "--standard MT2 --tolerance 3 --spheres=15.24,17.145 43.134 4.034", kReadingsMm, "in doubt", kInMm, 4},
      // Neighbours: the right unit conforms; without a standard there is no
      // verdict to take away, and the status stays.
      {__LINE__, "--standard MT2 --tolerance 30 --spheres=0.600,0.675 1.6982 0.1588", "", "conforms", "", 0},
      {__LINE__, "--spheres=0.600,0.675 43.134 4.034", kDepthsMm, nullptr, "", 0},
      {__LINE__, kMorse2Mm, kReadingsMm, nullptr, "", 0},
      // A size held to comes after: these readings are no Morse 3 in either
      // unit, but the unit is the reading's first mistake.
      {__LINE__, "--standard MT3" + kMorse2Mm, kReadingsMm, "in doubt", kInMm, 4},
  };
  for (const Case& c : kCases) {
    for (const char* format : kFormats) {
      SCOPED_TRACE(std::to_string(c.line) + " " + format);
      const auto run = run_program(TAPER_REPORT_PATH, "", std::string("--date 2026-12-22 -f ") + format + " " + c.args);
      EXPECT_EQ(run.status, c.status) << run.err;
      if (c.warning.empty()) {
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_EQ(run.err, "taper-report: warning: " + c.warning + "\n");
        expect_warning_in(format, run.out, c.warning);
      }
      if (c.verdict == nullptr) {
        if (std::string(format) == "json") {
          EXPECT_TRUE(nlohmann::json::parse(run.out)["verdict"].is_null());
        }
        if (std::string(format) == "text") {
          EXPECT_EQ(run.out.find("\nVerdict "), std::string::npos);
        }
      } else if (!c.reason.empty()) {
        expect_verdict_in(format, run.out, c.verdict, c.reason);
      } else if (std::string(format) == "json") {
        EXPECT_EQ(nlohmann::json::parse(run.out)["verdict"], c.verdict);
      }
    }
  }
}

// Held to a size, a bore identified as another size, or as none, does not
// conform, status 3, whatever its angle; a standard without sizes decides
// nothing of the size.
TEST(TaperReportVerdicts, AnotherSizeDoesNotConform) {
  struct Case {
    int line;
    std::string args;
    const char* verdict;
    std::string reason;  // empty for a verdict by the deviation
    int status;
  };
  const Case kCases[] = {
      // Morse 3's angle lies 14" from Morse 2's: without its size it conformed.
      {__LINE__, "--standard MT3 --tolerance 120" + kMorse2, "does not conform",
       "it is identified as Morse 2, not Morse 3", 3},
      {__LINE__, "--standard MT3" + kMorse2, "does not conform", "it is identified as Morse 2, not Morse 3", 3},
      {__LINE__, "--standard SK40" + kMorse2, "does not conform", "it is identified as Morse 2, not 7:24 size 40", 3},
      // 6.03 deg, 0.7379 in across at depth 0 (the bore of TheBoreInEveryFormat).
      {__LINE__, "--standard MT3 --tolerance 120 -- 0.5 2 0.6 1", "does not conform",
       "no size fits: the bore's diameter at depth 0 is 0.7379 in, Morse 3's gauge diameter 0.9380 in", 3},
      {__LINE__, "--unit mm --standard 'Metric 80' --tolerance 30" + kMetric80, "conforms", "", 0},  // its own size
      {__LINE__, "--standard MT2 --tolerance 120" + kMorse2, "conforms", "", 0},
      // The plain 1:20 taper has no size: -9.7" +- 20" within +-30".
      {__LINE__, "--standard 1:20 --tolerance 30" + kMorse2, "conforms", "", 0},
  };
  for (const Case& c : kCases) {
    for (const char* format : kFormats) {
      SCOPED_TRACE(std::to_string(c.line) + " " + format);
      const auto run = run_program(TAPER_REPORT_PATH, "", std::string("--date 2026-12-22 -f ") + format + " " + c.args);
      EXPECT_EQ(run.status, c.status) << run.err;
      EXPECT_EQ(run.err, "");
      if (!c.reason.empty()) {
        expect_verdict_in(format, run.out, c.verdict, c.reason);
      } else if (std::string(format) == "json") {
        EXPECT_EQ(nlohmann::json::parse(run.out)["verdict"], c.verdict);
      }
    }
  }
  // In a batch a group of the other size does not conform with its rows.
  const auto batch = run_program(TAPER_REPORT_PATH,
                                 "A1,0.600,1.6982,0.675,0.1588\nA1,0.600,1.6990,0.675,0.1590\n"
                                 "A2,0.600,1.6982,0.675,0.1588\n",
                                 "--batch - --standard MT3 --tolerance 120");
  EXPECT_EQ(batch.status, 3);
  EXPECT_NE(batch.out.find("\nGroup A1: 2 readings of one bore\n"), std::string::npos);
  EXPECT_NE(batch.out.find("\nVerdict               does not conform: it is identified as Morse 2, not Morse 3\n"
                           "Uncertainty ratio"),
            std::string::npos)
      << batch.out;
  EXPECT_TRUE(batch.out.ends_with("\nVerdicts              0 conform, 2 do not conform, 0 in doubt\n")) << batch.out;
}

// The names a shop writes give the report of the name the table spells.
TEST(TaperReportStandardNames, AsAShopWritesThem) {
  // The Morse 2 socket held to a size other than Morse 2 does not conform
  // (status 3), Jacobs 2 too; a taper without sizes decides nothing of its
  // size.
  struct Case {
    int line;
    const char* written;
    const char* standard;
    int status;
  };
  const Case kCases[] = {
      {__LINE__, "MT2", "Morse 2", 0},
      {__LINE__, "'MT 2'", "Morse 2", 0},
      {__LINE__, "Morse2", "Morse 2", 0},
      {__LINE__, "SK40", "7:24 size 40", 3},
      {__LINE__, "ISO40", "7:24 size 40", 3},
      {__LINE__, "BT40", "7:24 size 40", 3},
      {__LINE__, "CAT40", "7:24 size 40", 3},
      {__LINE__, "NMTB40", "7:24 size 40", 3},
      {__LINE__, "BT30", "7:24 size 30", 3},
      {__LINE__, "SK50", "7:24 size 50", 3},
      {__LINE__, "'Metric 80'", "Metric 80", 3},
      {__LINE__, "ME80", "Metric 80", 3},
      {__LINE__, "JT2", "Jacobs 2", 3},
      {__LINE__, "'B&S 7'", "Brown & Sharpe 7", 0},
      {__LINE__, "NPT", "Pipe thread, NPT (1:16)", 0},
      {__LINE__, "7:24", "Steep taper 7:24", 0},
      {__LINE__, "1:20", "Metric, ISO 296 (1:20)", 0},
      {__LINE__, "1:10", "HSK (1:10)", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", std::string("-f json --standard ") + c.written + kMorse2);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["standard"], c.standard);
  }
  // An alias gives the very report of its standard's name.
  EXPECT_EQ(run_program(TAPER_REPORT_PATH, "", "--standard 'mt-2' --tolerance 30" + kMorse2).out,
            run_program(TAPER_REPORT_PATH, "", "--standard 'Morse 2' --tolerance 30" + kMorse2).out);
}

TEST(TaperReportStandardNames, UnknownNamesSuggestTheNearest) {
  struct Case {
    int line;
    const char* args;
    const char* what;
  };
  const Case kCases[] = {
      {__LINE__, "--standard 'Mores 2'", "unknown standard 'Mores 2' (did you mean 'Morse 2'?)"},
      {__LINE__, "--standard 'Morse 4.5'", "unknown standard 'Morse 4.5' (did you mean 'Morse 4' or 'Morse 5'?)"},
      {__LINE__, "--standard SK55", "unknown standard 'SK55' (did you mean '7:24 size 45' or '7:24 size 50'?)"},
      {__LINE__, "--standard Whitworth", "unknown standard 'Whitworth' (see --list-standards)"},
      {__LINE__, "--list-standards -f html", "invalid format 'html' for --list-standards (choose text, csv or json)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", std::string(c.args) + kMorse2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("taper-report: ") + c.what + "\nTry 'taper-report --help' for more information.\n");
    EXPECT_EQ(run.status, 2);
  }
}

// The list in text, CSV and JSON Lines: every standard in the table's
// order, with its aliases and its gauge diameter in the unit asked for.
TEST(TaperReportStandardNames, ListOfStandardsInEachFormat) {
  const auto table = taper::standard_tapers();
  const auto text = run_program(TAPER_REPORT_PATH, "", "--list-standards --unit mm");
  EXPECT_EQ(text.status, 0);
  for (const char* line : {"\nJarno 2                     0.60000      2.8642 deg  1:20.000     6.3500 mm\n",
                           "\nMetric 80                   0.60000      2.8642 deg  1:20.000    80.0000 mm\n"
                           "  also written ME80\n",
                           "\n7:24 size 40                3.50000     16.5943 deg  1:3.429     44.4500 mm\n"
                           "  also written SK40, ISO40, BT40, CAT40, NMTB40\n",
                           "\nMorse 2                     0.59941      2.8614 deg  1:20.020    17.7800 mm\n"
                           "  also written MT2, MK2\n"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
  }

  const auto csv = run_program(TAPER_REPORT_PATH, "", "--list-standards --format csv");
  EXPECT_EQ(csv.status, 0);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = csv.out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(csv.out.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), table.size() + 1);
  EXPECT_EQ(lines[0], "name,taper_per_foot,included_angle_deg,one_in,gauge_diameter,unit,aliases");
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                "7:24 size 40,3.5,16.594289939673747,3.4285714285714284,1.75,in,SK40; ISO40; BT40; CAT40; NMTB40"),
      lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\"Pipe thread, NPT (1:16)\",0.75,3.579821216492139,16,,in,NPT"),
            lines.end());

  const auto json = run_program(TAPER_REPORT_PATH, "", "--list-standards -f json -u mm");
  EXPECT_EQ(json.status, 0);
  std::size_t i = 0;
  for (std::size_t start = 0, end; (end = json.out.find('\n', start)) != std::string::npos; start = end + 1, ++i) {
    ASSERT_LT(i, table.size());
    SCOPED_TRACE(table[i].name);
    const auto j = nlohmann::json::parse(json.out.substr(start, end - start));
    EXPECT_EQ(j["name"], table[i].name);
    EXPECT_EQ(j["taper_per_foot"].get<double>(), table[i].per_foot);
    EXPECT_EQ(j["unit"], "mm");
    std::vector<std::string> aliases;
    for (const std::string_view alias : taper::aliases_of(table[i])) aliases.emplace_back(alias);
    EXPECT_EQ(j["aliases"], aliases);
    EXPECT_EQ(j["gauge_diameter"].is_null(), table[i].gauge_diameter == 0);
  }
  EXPECT_EQ(i, table.size());
  EXPECT_NE(json.out.find("{\"name\":\"Metric 80\",\"taper_per_foot\":0.6,\"included_angle_deg\":2.8641923683292925,"
                          "\"one_in\":20,\"gauge_diameter\":80,\"unit\":\"mm\",\"aliases\":[\"ME80\"]}\n"),
            std::string::npos);
}

}  // namespace
