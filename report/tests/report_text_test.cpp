// Lines of the text report worked out by hand: the gauge line, the
// footnote of the nearest standards, the limit that an in-doubt verdict
// names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/figures/appraisal.hpp"
#include "report/writers/wording.hpp"
#include "taper/tests/run_program.hpp"

namespace taper {
namespace {

using testing::run_program;

// The bore is D0 + T z across at depth z where it widens (D0 - T z where it
// narrows): the gauge line lies where that is the standard's gauge
// diameter. A widening bore does not conform to a standard (status 3), but
// its gauge line is still where it is.
TEST(GaugeLine, OnWhicheverSideOfTheFaceTheBoreReachesTheGaugeDiameter) {
  struct Case {
    int line;
    const char* args;
    const char* gauge_line;
    int status;
  };
  const Case kCases[] = {
      // Widening, D0 = T = 2 / sqrt(80) = 0.2236068: Morse 0's 0.3561 lies
      // at 0.3561 / T - 1 = 0.5925 below the face.
      {__LINE__, "--standard 'Morse 0' -- 0.5 1 0.75 2",
       "Gauge line            at depth 0.5925 in, where the bore is 0.3561 in across\n", 3},
      // The same bore twice the size, D0 = 2 T: (0.3561 - 2 T) / T above it.
      {__LINE__, "--standard 'Morse 0' -- 1 2 1.5 4",
       "Gauge line            at depth -0.4075 in (above the face), where the bore is 0.3561 in across\n", 3},
      // In millimetres, D0 = 12.7 T and 9.0449 mm across at 9.0449 / T - 12.7.
      {__LINE__, "--unit mm --standard 'Morse 0' -- 12.7 25.4 19.05 50.8",
       "Gauge line            at depth 15.0502 mm, where the bore is 9.0449 mm across\n", 3},
      // Narrowing: the Morse 2 socket, 0.7000 at the face, reaches Morse 3's
      // 0.938 at (0.7000 - 0.938) / 0.0499523 above it; being Morse 2, it
      // does not conform to Morse 3.
      {__LINE__, "--standard 'Morse 3' 0.600 1.6982 0.675 0.1588",
       "Gauge line            at depth -4.7645 in (above the face), where the bore is 0.9380 in across\n", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.out.find(c.gauge_line), std::string::npos) << run.out;
  }
}

// Lines that follow from one option or one kind of bore, in the text and
// in the record: each text that must stand, and each that must not.
TEST(ReportLines, WhatEachOptionAndBoreChanges) {
  struct Case {
    int line;
    std::string args;
    std::vector<std::string> present, absent;
  };
  const std::string morse2 = " 0.600 1.6982 0.675 0.1588";
  const Case kCases[] = {
      // k = 3 widens the half angle's U as it does the included angle's.
      {__LINE__,
       "--coverage 3" + morse2,
       {"  Half angle          1.4307 deg \u00b1 15.0\" (k = 3); u = 5.00\"",
        "  Included angle      2.8615 deg \u00b1 30.0\" (k = 3)\n"},
       {}},
      // In millimetres a standard is 1:x on diameter: 12 / 0.59941, 12 / 1.2.
      {__LINE__,
       "--unit mm --standard 'Morse 2' -- 32 76 40 -8",
       {"\nStandard              Morse 2: 2.8614 deg included, 1:20.020 on diameter\n"},
       {}},
      {__LINE__,
       "--unit mm --standard HSK -- 32 76 40 -8",
       {"\nStandard              HSK (1:10): 5.7248 deg included, 1:10.000 on diameter\n"},
       {}},
      // Two spheres of one diameter, which made a parallel bore or a ratio of
      // -0, are refused (TaperReport.NoConeNoReport).
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", c.args);
    EXPECT_EQ(run.err, "");
    for (const std::string& text : c.present)
      EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    for (const std::string& text : c.absent)
      EXPECT_EQ(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

// The Morse 2 socket is 0.3" from Morse 2 and 9.7" from the two 1:20
// tapers: U decides which of them match, and the footnote stands whenever
// one does.
TEST(NearestStandards, TheFootnoteStandsWheneverOneMatches) {
  struct Case {
    int line;
    const char* uncertainties;
    const char* table;
  };
  const Case kCases[] = {
      {__LINE__, "",
       "  Morse 2                      0.59941   +0.00002      2.8614 deg  +0.0001 deg *\n"
       "  Jarno (1:20)                 0.60000   -0.00057      2.8642 deg  -0.0027 deg *\n"
       "  Metric, ISO 296 (1:20)       0.60000   -0.00057      2.8642 deg  -0.0027 deg *\n"
       "  * matches within the uncertainty (U = 20.0\" on the included angle)\n\n"},
      {__LINE__, "--u-depth 0.00001 --u-diameter 0.00001",
       "  Morse 2                      0.59941   +0.00002      2.8614 deg  +0.0001 deg *\n"
       "  Jarno (1:20)                 0.60000   -0.00057      2.8642 deg  -0.0027 deg\n"
       "  Metric, ISO 296 (1:20)       0.60000   -0.00057      2.8642 deg  -0.0027 deg\n"
       "  * matches within the uncertainty (U = 4.0\" on the included angle)\n\n"},
      {__LINE__, "--u-depth 0 --u-diameter 0",
       "  Morse 2                      0.59941   +0.00002      2.8614 deg  +0.0001 deg\n"
       "  Jarno (1:20)                 0.60000   -0.00057      2.8642 deg  -0.0027 deg\n"
       "  Metric, ISO 296 (1:20)       0.60000   -0.00057      2.8642 deg  -0.0027 deg\n\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, "", std::string(c.uncertainties) + " 0.600 1.6982 0.675 0.1588");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("included angle        diff.\n") + c.table), std::string::npos) << run.out;
  }
}

// -5" +- 20" against -10" to 0": both limits lie 5" away and both are
// straddled. The verdict names the upper one, as it does for any deviation
// nearer to it; a hair nearer the lower limit names that.
TEST(VerdictSentence, InDoubtExactlyBetweenTheLimits) {
  struct Case {
    int line;
    double deviation;
    const char* sentence;
  };
  const Case kCases[] = {
      {__LINE__, -5, "-5.0\" ± 20.0\" straddles the upper limit +0.0\"; U would have to shrink by 15.0\" to decide"},
      {__LINE__, -4.9, "-4.9\" ± 20.0\" straddles the upper limit +0.0\"; U would have to shrink by 15.1\" to decide"},
      {__LINE__, -5.1, "-5.1\" ± 20.0\" straddles the lower limit -10.0\"; U would have to shrink by 15.1\" to decide"},
  };
  Criteria criteria = default_criteria(kInch);
  criteria.has_tolerance = true;
  criteria.low = -10;
  criteria.high = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Judgement j = judge(c.deviation, 20, criteria.low, criteria.high);
    ASSERT_EQ(j.verdict, Verdict::in_doubt);
    EXPECT_EQ(verdict_sentence(c.deviation, 20, j, criteria, {"\"", "; "}), c.sentence);
  }
}

}  // namespace
}  // namespace taper
