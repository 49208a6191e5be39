// Can the set-up decide the tolerance: the ratio and both answers to what
// would reach 4:1, against figures worked out in Python (float64) from the
// propagation formula, u^2 = 2 (tan a / L)^2 u_depth^2 + 2 ((1 + s) /
// (2 L cos a))^2 u_diameter^2, U = 2 k u on the included angle, and 4:1
// reached at U = (HIGH - LOW) / 8.
#include "report/figures/uncertainty_ratio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/figures/appraisal.hpp"
#include "report/writers/capability_wording.hpp"

namespace taper {
namespace {

DecisionRatio decision_of(double low, double high, double u_depth = 0.0001) {
  // The README's Morse 2 socket.
  const SphereReadings readings{0.600, 1.6982, 0.675, 0.1588};
  const Measurement m = measure(readings);
  Criteria c = default_criteria(kInch);
  c.u_depth = u_depth;
  c.has_tolerance = true;
  c.low = low;
  c.high = high;
  return appraise(m, describe(readings, m, kInch), kInch, c).decision;
}

// +-10" with today's instruments: U = 20.0077", a ratio of 0.4998; the
// depths' part of u^2 is 0.94%, so U <= 2.5" leaves the diameters
// u = 3.958e-6 in (3.96 uin).
TEST(DecisionRatio, TheSphereDiametersThatReachFourToOne) {
  const DecisionRatio d = decision_of(-10, 10);
  EXPECT_NEAR(d.tur, 0.4998077565109056, 1e-12);
  EXPECT_DOUBLE_EQ(d.U_wanted, 2.5);
  EXPECT_FALSE(d.depths_too_large);
  EXPECT_NEAR(d.u_diameter, 3.958081657853965e-06, 1e-15);
  EXPECT_TRUE(std::isnan(d.u_depth));
}

// +-2" with depths known to 0.0005 in: U = 22.15", a ratio of 0.0903; the
// depths alone give U = 9.70", beyond the 0.5" that 4:1 allows, so even
// perfect spheres need depths known to 2.577e-5 in.
TEST(DecisionRatio, TheDepthsWhenTheyAloneAreTooLarge) {
  const DecisionRatio d = decision_of(-2, 2, 0.0005);
  EXPECT_NEAR(d.tur, 0.090289201228072, 1e-12);
  EXPECT_DOUBLE_EQ(d.U_wanted, 0.5);
  EXPECT_TRUE(d.depths_too_large);
  EXPECT_NEAR(d.U_depths, 9.701854918284752, 1e-9);
  EXPECT_NEAR(d.u_depth, 2.5768268244130682e-05, 1e-15);
  EXPECT_TRUE(std::isnan(d.u_diameter));
}

TEST(DecisionRatio, NothingToReachAtFourToOneOrWithoutUncertainty) {
  // -70 to +90: 160 / (2 x 20.0077) = 3.9985, just below; -70 to +91 above.
  EXPECT_LT(decision_of(-70, 90).tur, kWantedRatio);
  const DecisionRatio d = decision_of(-70, 91);
  EXPECT_NEAR(d.tur, 161 / (2 * 20.007692697305718), 1e-12);
  EXPECT_TRUE(std::isnan(d.U_wanted));
  EXPECT_TRUE(std::isnan(d.u_diameter));
  EXPECT_TRUE(std::isnan(d.u_depth));
  EXPECT_TRUE(std::isnan(test_uncertainty_ratio(-1, 1, 0)));  // U = 0 decides anything: no ratio
  EXPECT_EQ(test_uncertainty_ratio(-3, 5, 2), 2);
}

// Exactly 4:1 reaches it: nothing is left to reach, and the words say so;
// just below it they ask for what would. -20 to +20 with U = 5" is 4:1.
TEST(DecisionRatio, ExactlyFourToOneIsReached) {
  const Propagation today{0.0001, 0.00005, 2.765e-4, 2.329e-1, 2};
  const Criteria criteria = default_criteria(kInch);
  const Context context{kInch, criteria};
  struct Case {
    int line;
    double U;
    const char* ratio_line;
    bool asks;  // what would reach 4:1
  };
  const Case kCases[] = {
      {__LINE__, 5, "4.00 = (HIGH - LOW) / 2U, the test uncertainty ratio: 4:1 or better", false},
      {__LINE__, 5.000001, "4.00 = (HIGH - LOW) / 2U, the test uncertainty ratio: below 4:1", true},
      {__LINE__, 4.999999, "4.00 = (HIGH - LOW) / 2U, the test uncertainty ratio: 4:1 or better", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const DecisionRatio d = decision_ratio(-20, 20, c.U, today);
    EXPECT_EQ(std::isnan(d.U_wanted), !c.asks);
    const std::vector<FigureLine> lines = decision_lines(d, context, kPlainText);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].label, "Uncertainty ratio");
    EXPECT_EQ(lines[0].shown, c.ratio_line);
    EXPECT_EQ(lines.size(), c.asks ? 3u : 1u);
  }
  EXPECT_EQ(decision_ratio(-20, 20, 5, today).tur, 4);
}

}  // namespace
}  // namespace taper
