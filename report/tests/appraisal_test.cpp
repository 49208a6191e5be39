#include "report/figures/appraisal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "report/figures/batch.hpp"
#include "report/tests/feed.hpp"
#include "report/writers/wording.hpp"

namespace taper {
namespace {

Appraisal appraisal_of(const SphereReadings& readings, const Criteria& criteria) {
  const Measurement m = measure(readings);
  return appraise(m, describe(readings, m, kInch), kInch, criteria);
}

const SphereReadings kMorse2{0.600, 1.6982, 0.675, 0.1588};

// The Morse 2 socket with 0.0001 per depth and 0.00005 per diameter: by
// hand, L = 1.5019, c_depth = tan / L = 0.016630 and c_diameter =
// (1 + s) / (2 L cos) = 0.34133 per inch, so u^2 = 2 (c_depth 1e-4)^2 +
// 2 (c_diameter 5e-5)^2 = 5.531e-12 + 5.8254e-10 and u = 24.25 urad.
TEST(Appraise, TheMorseSocketsBudget) {
  const Appraisal a = appraisal_of(kMorse2, default_criteria(kInch));
  EXPECT_NEAR(a.u_half_angle / kArcSecondsPerRadian, 24.25e-6, 0.01e-6);
  EXPECT_NEAR(a.u_half_angle, 5.00, 0.005);
  EXPECT_NEAR(a.U_included_angle, 20.0, 0.05);
  EXPECT_NEAR(12 * a.U_per_unit, 0.00116, 0.000005);  // taper per foot 0.59943 +- 0.00116
  EXPECT_NEAR(a.budget_diameters, 0.9906, 0.0001);
  EXPECT_DOUBLE_EQ(a.budget_depths + a.budget_diameters, 1);
  EXPECT_TRUE(std::isnan(a.gauge_line_depth));  // no standard given
}

// A standard exactly U from the bore matches within the uncertainty; one a
// hair further does not. The Morse 2 socket's second nearest, Jarno, moved
// to lie exactly U away, then one step beyond it.
TEST(Appraise, AStandardExactlyUAwayMatchesWithinIt) {
  const Measurement m = measure(kMorse2);
  Report report = describe(kMorse2, m, kInch);
  const Criteria criteria = default_criteria(kInch);
  const double U = appraise(m, report, kInch, criteria).U_included_angle;
  double& difference = report.nearest[1].included_angle_difference;
  difference = U / kArcSecondsPerDegree;
  while (difference * kArcSecondsPerDegree < U) difference = std::nextafter(difference, 1.0);
  while (difference * kArcSecondsPerDegree > U) difference = std::nextafter(difference, 0.0);
  ASSERT_EQ(difference * kArcSecondsPerDegree, U);
  EXPECT_TRUE(appraise(m, report, kInch, criteria).within_uncertainty[1]);
  difference = -difference;  // as far on the other side
  EXPECT_TRUE(appraise(m, report, kInch, criteria).within_uncertainty[1]);
  difference = std::nextafter(difference, -1.0);
  EXPECT_FALSE(appraise(m, report, kInch, criteria).within_uncertainty[1]);
}

// The defaults' bore: c_depth u_depth is half c_diameter u_diameter
// (2 sin / (1 + s) = 1/4, times the ratio of the uncertainties, 2), so the
// depths carry 1/5 of u^2 for any correlation that they share with the
// diameters.
TEST(Appraise, CorrelatedPairsCancel) {
  struct Case {
    int line;
    double r_depth, r_diameter;
    double u_factor;  // u against the uncorrelated one
    double depths;    // share of u^2
  };
  const Case kCases[] = {
      {__LINE__, 0, 0, 1, 0.2},
      {__LINE__, 0.5, 0.5, std::sqrt(0.5), 0.2},
      {__LINE__, -1, -1, std::sqrt(2), 0.2},
      {__LINE__, 1, 0, std::sqrt(0.8), 0},  // the depths' common error cancels
      {__LINE__, 0, 1, std::sqrt(0.2), 1},
      {__LINE__, 1, 1, 0, std::nan("")},  // nothing is left: no budget
  };
  const SphereReadings defaults{0.5, 2, 0.75, 1};
  const double u0 = appraisal_of(defaults, default_criteria(kInch)).u_half_angle;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    Criteria criteria = default_criteria(kInch);
    criteria.r_depth = c.r_depth;
    criteria.r_diameter = c.r_diameter;
    const Appraisal a = appraisal_of(defaults, criteria);
    EXPECT_NEAR(a.u_half_angle, c.u_factor * u0, 1e-9);
    if (std::isnan(c.depths)) {
      EXPECT_TRUE(std::isnan(a.budget_depths));
      EXPECT_TRUE(std::isnan(a.budget_diameters));
    } else {
      EXPECT_NEAR(a.budget_depths, c.depths, 1e-12);
    }
  }
}

// u in two parts: the sphere diameters', fixed for every bore of the pair,
// and the depths', varying bore to bore. Their squares add to u^2, and each
// follows its own instrument alone. For the Morse 2 socket by hand:
// sqrt(2) c_diameter 5e-5 = 24.136 urad = 4.978" and sqrt(2) c_depth 1e-4 =
// 2.3519 urad = 0.4851".
TEST(Appraise, FixedAndVaryingPartsOfU) {
  const Appraisal morse = appraisal_of(kMorse2, default_criteria(kInch));
  EXPECT_NEAR(morse.u_fixed, 4.978, 0.001);
  EXPECT_NEAR(morse.u_varying, 0.4851, 0.0001);
  struct Case {
    int line;
    SphereReadings readings;
    double u_depth, u_diameter, r_depth, r_diameter;
  };
  const Case kCases[] = {
      {__LINE__, kMorse2, 0.0001, 0.00005, 0, 0},
      {__LINE__, {0.5, 2, 0.75, 1}, 0.002, 0.001, 0.6, -0.4},
      {__LINE__, {0.5, 1, 0.75, 2}, 0.001, 0.0005, -0.8, 0.9},  // a bore that widens
      {__LINE__, kMorse2, 0.0001, 0.00005, 0, 1},               // the diameters' common error cancels
      {__LINE__, kMorse2, 0, 0.00005, 0, 0},                    // perfect depths
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    Criteria criteria = default_criteria(kInch);
    criteria.u_depth = c.u_depth;
    criteria.u_diameter = c.u_diameter;
    criteria.r_depth = c.r_depth;
    criteria.r_diameter = c.r_diameter;
    const Appraisal a = appraisal_of(c.readings, criteria);
    const double u2 = a.u_half_angle * a.u_half_angle;
    EXPECT_NEAR(a.u_fixed * a.u_fixed + a.u_varying * a.u_varying, u2, 1e-12 * u2);
    EXPECT_NEAR(a.u_fixed * a.u_fixed, a.budget_diameters * u2, 1e-12 * u2);
    // Twice as uncertain depths: the fixed part stays, the varying one doubles.
    criteria.u_depth = 2 * c.u_depth;
    const Appraisal depths = appraisal_of(c.readings, criteria);
    EXPECT_EQ(depths.u_fixed, a.u_fixed);
    EXPECT_NEAR(depths.u_varying, 2 * a.u_varying, 1e-12 * a.u_half_angle);
    // Twice as uncertain diameters: the other way round.
    criteria.u_depth = c.u_depth;
    criteria.u_diameter = 2 * c.u_diameter;
    const Appraisal diameters = appraisal_of(c.readings, criteria);
    EXPECT_EQ(diameters.u_varying, a.u_varying);
    EXPECT_NEAR(diameters.u_fixed, 2 * a.u_fixed, 1e-12 * a.u_half_angle);
  }
}

// The closed form against a Monte Carlo propagation through the measurement
// itself: correlated normal errors on the four readings, the spread of the
// half angle that measure() computes.
TEST(Appraise, AgreesWithMonteCarlo) {
  struct Case {
    int line;
    SphereReadings readings;
    double u_depth, u_diameter, r_depth, r_diameter;
  };
  const Case kCases[] = {
      {__LINE__, kMorse2, 0.0001, 0.00005, 0, 0},
      {__LINE__, {0.5, 2, 0.75, 1}, 0.002, 0.001, 0.6, -0.4},
      {__LINE__, {0.5, 1, 0.75, 2}, 0.001, 0.0005, -0.8, 0.9},  // a bore that widens
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::mt19937_64 random(20261222);
    std::normal_distribution<double> normal;
    constexpr int kDraws = 300000;
    double mean = 0, squares = 0;
    for (int i = 1; i <= kDraws; ++i) {
      const double z1 = normal(random), z2 = normal(random), z3 = normal(random), z4 = normal(random);
      SphereReadings r = c.readings;
      r.small_depth += c.u_depth * z1;
      r.large_depth += c.u_depth * (c.r_depth * z1 + std::sqrt(1 - c.r_depth * c.r_depth) * z2);
      r.small_diameter += c.u_diameter * z3;
      r.large_diameter += c.u_diameter * (c.r_diameter * z3 + std::sqrt(1 - c.r_diameter * c.r_diameter) * z4);
      const double x = measure(r).half_angle * 3600;
      const double step = x - mean;
      mean += step / i;
      squares += step * (x - mean);
    }
    const double monte_carlo = std::sqrt(squares / (kDraws - 1));
    Criteria criteria = default_criteria(kInch);
    criteria.u_depth = c.u_depth;
    criteria.u_diameter = c.u_diameter;
    criteria.r_depth = c.r_depth;
    criteria.r_diameter = c.r_diameter;
    EXPECT_NEAR(appraisal_of(c.readings, criteria).u_half_angle / monte_carlo, 1, 0.02);
  }
}

TEST(Appraise, StandardDeviationAndGaugeLine) {
  Criteria criteria = default_criteria(kInch);
  criteria.standard = find_standard("MORSE 2");
  ASSERT_NE(criteria.standard, nullptr);
  const Appraisal a = appraisal_of(kMorse2, criteria);
  // 2.8614622 deg measured, 2 atan(0.59941 / 24) = 2.8613771 deg.
  EXPECT_NEAR(a.deviation, 0.3064, 1e-4);
  EXPECT_NEAR(a.standard_included_angle, 2.8613771, 1e-7);
  // The mouth measures 0.700, Morse 2's gauge diameter: the gauge line is at the face.
  EXPECT_NEAR(a.gauge_line_depth, 0, 5e-5);
  criteria.standard = find_standard("Morse 3");  // 0.938 across: above the face by 0.238 / 0.04995
  EXPECT_NEAR(appraisal_of(kMorse2, criteria).gauge_line_depth, -(0.938 - 0.7000018) / 0.0499523, 1e-4);
  criteria.standard = find_standard("Jarno (1:20)");  // no gauge diameter
  EXPECT_TRUE(std::isnan(appraisal_of(kMorse2, criteria).gauge_line_depth));
  EXPECT_EQ(find_standard("Jacobs 2 Short")->gauge_diameter, 0.5488);
  EXPECT_EQ(find_standard("7:24 SIZE 40")->gauge_diameter, 1.750);
}

// The Morse 2 socket's depths swapped: a bore that widens going in, which
// no socket does. Held to a standard, with or without a tolerance, it does
// not conform for that reason, and has no deviation; the readings as taken
// conform to +-30".
TEST(Appraise, ABoreThatWidensDoesNotConform) {
  struct Case {
    int line;
    SphereReadings readings;
    bool standard, tolerance;
    Verdict verdict;
  };
  const SphereReadings swapped{0.600, 0.1588, 0.675, 1.6982};
  const Case kCases[] = {
      {__LINE__, swapped, false, false, Verdict::none},
      {__LINE__, swapped, true, false, Verdict::does_not_conform},
      {__LINE__, swapped, true, true, Verdict::does_not_conform},
      {__LINE__, kMorse2, true, true, Verdict::conforms},
      {__LINE__, kMorse2, true, false, Verdict::none},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    Criteria criteria = default_criteria(kInch);
    if (c.standard) criteria.standard = find_standard("Morse 2");
    criteria.has_tolerance = c.tolerance;
    criteria.low = -30;
    criteria.high = 30;
    const Appraisal a = appraisal_of(c.readings, criteria);
    EXPECT_EQ(a.judgement.verdict, c.verdict);
    const bool widens = c.readings.large_depth > c.readings.small_depth;
    EXPECT_EQ(a.judgement.reason, c.verdict == Verdict::does_not_conform ? kWidensWarning : "");
    if (c.standard) {
      EXPECT_EQ(std::isnan(a.deviation), widens);
      EXPECT_EQ(std::isnan(a.per_unit_deviation), widens);
    }
  }
  // Its sentence is its reason.
  EXPECT_EQ(verdict_sentence(0, 20, kWidensJudgement, default_criteria(kInch), kPlainText), kWidensWarning);
}

// A group with a row that widens does not conform either, and has no
// deviation, in every format.
TEST(Group, ARowThatWidensMakesTheGroupFail) {
  Criteria criteria = default_criteria(kInch);
  criteria.standard = find_standard("Morse 2");
  criteria.has_tolerance = true;
  criteria.low = -30;
  criteria.high = 30;
  const Context context{kInch, criteria};
  Group group;
  group.add(testing::bore_of("A", kMorse2, context), context);
  EXPECT_EQ(group.judgement(context).verdict, Verdict::conforms);
  group.add(testing::bore_of("A", {0.600, 0.1588, 0.675, 1.6982}, context), context);
  EXPECT_EQ(group.judgement(context).verdict, Verdict::does_not_conform);
  EXPECT_EQ(group.judgement(context).reason, kWidensWarning);
  EXPECT_TRUE(std::isnan(group.deviation(context)));
  const std::string json = testing::Feed(Format::json, context, true).bore_end(group).end();
  EXPECT_NE(json.find(",\"deviation_arcsec\":null,"), std::string::npos) << json;
  const std::string text = testing::Feed(Format::text, context, true).bore_end(group).end();
  EXPECT_NE(text.find("\nDeviation             none: the bore widens going in\n"
                      "Verdict               does not conform: the large sphere lies deeper than the\n"
                      "                      small one: a bore that widens going in;\n"
                      "                      were the depths swapped?\n"),
            std::string::npos)
      << text;
  group.clear();
  group.add(testing::bore_of("B", kMorse2, context), context);
  EXPECT_EQ(group.judgement(context).verdict, Verdict::conforms);  // cleared with the group
}

// A tolerance of -10" to 0" (a socket that may only be tighter) and U = 4".
TEST(Judge, EachVerdictOnBothSidesOfBothLimits) {
  struct Case {
    int line;
    double deviation;
    Verdict verdict;
    bool upper;
    double shrink;
  };
  const Case kCases[] = {
      {__LINE__, -20, Verdict::does_not_conform, false, 0},  // -16 < -10
      {__LINE__, -14, Verdict::in_doubt, false, 0},          // -10 is not below -10
      {__LINE__, -12, Verdict::in_doubt, false, 2},          // outside, U reaches back 2" past -10
      {__LINE__, -8, Verdict::in_doubt, false, 2},           // inside, 2" from -10
      {__LINE__, -6, Verdict::conforms, false, 0},           // -10 <= -10 and -2 <= 0
      {__LINE__, -5, Verdict::conforms, false, 0},
      {__LINE__, -4, Verdict::conforms, false, 0},         // 0 <= 0
      {__LINE__, -2, Verdict::in_doubt, true, 2},          // inside, 2" from 0
      {__LINE__, 3, Verdict::in_doubt, true, 1},           // outside by 3"
      {__LINE__, 4, Verdict::in_doubt, true, 0},           // 0 is not above 0
      {__LINE__, 5, Verdict::does_not_conform, false, 0},  // 1 > 0
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Judgement j = judge(c.deviation, 4, -10, 0);
    EXPECT_EQ(j.verdict, c.verdict);
    if (c.verdict == Verdict::in_doubt) {
      EXPECT_EQ(j.upper, c.upper);
      EXPECT_EQ(j.limit, c.upper ? 0 : -10);
      EXPECT_DOUBLE_EQ(j.shrink, c.shrink);
    }
  }
}

// Three readings of one bore whose included angles are 2.8600, 2.8610 and
// 2.8620 deg, each with u = 5" on the half angle: mean 2.8610, s = 0.001 deg
// = 3.6", and U = 2 sqrt(10^2 + 3.6^2 / 3) = 20.4274".
TEST(Group, MeanSpreadAndUncertainty) {
  Criteria criteria = default_criteria(kInch);
  criteria.standard = find_standard("Morse 2");  // 2.8613771 deg
  criteria.has_tolerance = true;
  criteria.low = -30;
  criteria.high = 0;
  const Context context{kInch, criteria};
  Group group;
  const double angles[] = {2.8600, 2.8610, 2.8620};
  for (const double angle : angles) {
    Bore bore{};
    bore.row = {"A1", 0, {0.6, 1.7, 0.675, 0.16}};
    for (NearStandard& n : bore.report.nearest) n.standard = criteria.standard;
    bore.report.included_angle = angle;
    bore.appraisal.u_half_angle = 5;
    bore.appraisal.u_fixed = 4;  // 4^2 + 3^2 = 5^2
    bore.appraisal.u_varying = 3;
    bore.appraisal.U_included_angle = 20;  // k 2 u
    group.add(bore, context);
  }
  EXPECT_EQ(group.size(), 3u);
  EXPECT_EQ(group.id(), "A1");
  EXPECT_NEAR(group.mean_included_angle(), 2.8610, 1e-12);
  EXPECT_NEAR(group.s_included_angle(), 3.6, 1e-9);
  // s = 3.6" is less than the depths allow, 2 x 3": 2 sqrt(8^2 + 6^2 / 3) =
  // 2 sqrt(76) (by hand).
  EXPECT_NEAR(group.U_included_angle(context), 17.4356, 1e-4);
  // -1.36" +- 17.44" against -30" to 0": in doubt at the upper limit.
  const Judgement j = group.judgement(context);
  EXPECT_EQ(j.verdict, Verdict::in_doubt);
  EXPECT_TRUE(j.upper);
  const std::string json = testing::Feed(Format::json, context, true).bore_end(group).end();
  EXPECT_TRUE(json.starts_with("{\"group\":true,\"id\":\"A1\",\"n\":3,\"unit\":\"in\",\"d1\":0.6,\"h1\":1.7,")) << json;
  EXPECT_NE(json.find(",\"verdict\":\"in doubt\","), std::string::npos);
  EXPECT_NE(json.find(",\"s_included_angle_arcsec\":3.6"), std::string::npos);
  EXPECT_EQ(json.find("\"nearest\""), std::string::npos);  // no mean of a list
  // A group's CSV row has as many fields as the header.
  const std::string csv = testing::Feed(Format::csv, context, true).bore_end(group).end();
  const std::string header = csv.substr(0, csv.find('\n')), row = csv.substr(csv.find('\n') + 1);
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), std::count(row.begin(), row.end(), ','));
  const std::size_t group_columns = row.find(",true,3,");
  ASSERT_NE(group_columns, std::string::npos) << row;
  EXPECT_NEAR(std::strtod(row.c_str() + group_columns + 8, nullptr), 3.6, 1e-9);
}

}  // namespace
}  // namespace taper
