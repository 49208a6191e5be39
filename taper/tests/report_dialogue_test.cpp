// Transcripts of taper-report: taper's dialogue and result lines, then the
// report.
#include <gtest/gtest.h>

#include <string>

#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::run_program;

// Piped replies are not echoed, so the four prompts run together on one line, and the line end
// that closes it belongs to the results that follow.
const std::string kHead =
    "\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n"
    "Diameter of small sphere [0.5] ? Depth to top of small sphere [2] ? "
    "Diameter of large sphere [0.75] ? Depth to top of large sphere [1] ? ";

// With the defaults the sphere centres lie at 2.25 and 1.375, 0.875 apart, and the radii differ by
// 0.125: the sine is 0.1429 and the half angle 8.2132 deg. Twice its tangent is 0.288675, times 12
// gives 3.4641 per foot. Each difference is the reading less the standard: 3.4641 - 3.5 = -0.0359.
TEST(TaperReport, DefaultsTranscript) {
  const auto run = run_program(TAPER_REPORT_PATH, "");
  EXPECT_EQ(run.out, kHead + R"(
Taper half angle = 8.2132 deg = 0.1429 in/in
Taper included angle = 16.4264 deg = 0.2857 in/in

Taper on diameter     0.288675 per unit of length = 1:3.464
Taper per foot        3.4641 (inches of diameter per foot, for inch readings)
Included angle        16 deg 25' 35.1"
Diameter at depth 0   1.1547 (from the large sphere: 1.1547)

Nearest standard tapers       per foot      diff.  included angle        diff.
  Steep taper 7:24             3.50000   -0.03590     16.5943 deg  -0.1679 deg
  HSK (1:10)                   1.20000   +2.26410      5.7248 deg +10.7016 deg
  Jacobs 2                     0.97860   +2.48550      4.6699 deg +11.7565 deg

An error of 0.0001 in one reading moves the half angle by
  one depth                3.40 seconds of arc
  one sphere diameter     13.61 seconds of arc
so the sphere diameters must be known 4.0 times better than the depths.
)");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(TaperReport, ReadsAtMostEightyColumns) {
  const std::string out = run_program(TAPER_REPORT_PATH, "0.600\n1.6982\n0.675\n0.1588\n").out;
  std::size_t start = out.find("\nTaper half angle");
  // Measuring starts at the results because the shared prompt line is itself longer than 80
  // columns.
  ASSERT_NE(start, std::string::npos);
  // start and end are the line ends on either side of one line, so its length is end - start - 1.
  for (std::size_t end; (end = out.find('\n', start + 1)) != std::string::npos; start = end) {
    EXPECT_LE(end - start - 1, 80u) << out.substr(start + 1, end - start - 1);
  }
}

TEST(TaperReport, NoConeNoReport) {
  struct Case { int line; const char* replies; const char* err; };
  // In the first case the centres lie 0.5 apart and the radii differ by 1, a sine of 2. The second
  // has equal depths and diameters, and 1e999 overflows a double.
  const Case kCases[] = {
      {__LINE__, "0.5\n1.5\n2.5\n0\n",
       "taper-report: no cone fits the readings (the sine of the half angle is 1 or more); no taper can be "
       "computed\n"},
      {__LINE__, "0.5\n2\n0.5\n2\n",
       "taper-report: the two sphere centres lie at the same depth; no taper can be computed\n"},
      {__LINE__, "1e999\n", "taper-report: an input is not a finite number; no taper can be computed\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const auto run = run_program(TAPER_REPORT_PATH, c.replies);
    EXPECT_EQ(run.out, kHead);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(TaperReport, WriteErrorFailsTheRun) {
  const auto run = run_program(TAPER_REPORT_PATH, "", ">/dev/full");
  EXPECT_EQ(run.err, "taper-report: write error: No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
