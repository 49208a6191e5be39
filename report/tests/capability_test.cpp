// The process's indices and limits and the type-1 study, against figures
// worked out apart from the code: by hand and in Python (float64), from the
// definitions: sigma within = mean moving range / (2 / sqrt(pi)), sigma
// overall = the sample standard deviation (n - 1), Cp = (HIGH - LOW) /
// (6 sigma within), Cpk = min(HIGH - mean, mean - LOW) / (3 sigma within),
// Pp and Ppk the same with sigma overall, limits mean +- 3 sigma within.
#include "report/figures/capability.hpp"
#include "report/figures/bore_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace taper {
namespace {

Individuals of(const std::vector<double>& values) {
  Individuals individuals;
  for (const double x : values) individuals.add(x);
  return individuals;
}

// 1, 3, 2, 6, 4 held to -10 to +10: mean 3.2, moving ranges 2, 1, 4, 2
// (MR 2.25), s = sqrt(14.8 / 4).
TEST(ProcessCapability, EachIndexWithItsSigma) {
  EXPECT_DOUBLE_EQ(kD2, 1.1283791670955126);  // 2 / sqrt(pi)
  const ProcessCapability p = process_capability(of({1, 3, 2, 6, 4}), true, -10, 10);
  EXPECT_EQ(p.n, 5u);
  EXPECT_DOUBLE_EQ(p.mean, 3.2);
  EXPECT_DOUBLE_EQ(p.sigma_within, 1.9940105822687055);
  EXPECT_DOUBLE_EQ(p.sigma_overall, 1.9235384061671346);
  EXPECT_DOUBLE_EQ(p.cp, 1.6716728401415002);
  EXPECT_DOUBLE_EQ(p.cpk, 1.13673753129622);
  EXPECT_DOUBLE_EQ(p.pp, 1.7329174830334544);
  EXPECT_DOUBLE_EQ(p.ppk, 1.1783838884627489);
  EXPECT_DOUBLE_EQ(p.ucl, 9.182031746806118);
  EXPECT_DOUBLE_EQ(p.lcl, -2.7820317468061164);
  EXPECT_TRUE(p.indicative);  // 5 values
}

// What cannot be computed is NaN, never a number that looks like one.
TEST(ProcessCapability, WhatCannotBeComputed) {
  struct Case {
    int line;
    std::vector<double> values;
    bool tolerance;
    bool mean, spread, indices;  // which figures there are
  };
  const Case kCases[] = {
      {__LINE__, {}, true, false, false, false},
      {__LINE__, {2.5}, true, true, false, false},     // one bore: its value, no spread
      {__LINE__, {1, 2}, false, true, true, false},    // no tolerance: limits but no indices
      {__LINE__, {4, 4, 4}, true, true, true, false},  // no spread: no index, limits on the mean
      {__LINE__, {1, 2}, true, true, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const ProcessCapability p = process_capability(of(c.values), c.tolerance, -5, 5);
    EXPECT_EQ(p.n, c.values.size());
    EXPECT_EQ(std::isnan(p.mean), !c.mean);
    for (const double x : {p.sigma_within, p.sigma_overall, p.ucl, p.lcl}) EXPECT_EQ(std::isnan(x), !c.spread);
    for (const double x : {p.cp, p.cpk, p.pp, p.ppk}) EXPECT_EQ(std::isnan(x), !c.indices);
  }
  const ProcessCapability flat = process_capability(of({4, 4, 4}), true, -5, 5);
  EXPECT_EQ(flat.ucl, 4);
  EXPECT_EQ(flat.lcl, 4);
}

TEST(ProcessCapability, IndicativeBelowTwentyFiveValues) {
  std::vector<double> values;
  for (int i = 0; i < 24; ++i) values.push_back(i % 3);
  EXPECT_TRUE(process_capability(of(values), true, -5, 5).indicative);
  values.push_back(1);
  EXPECT_FALSE(process_capability(of(values), true, -5, 5).indicative);
}

// The ids beyond the limits, in file order, whatever they hold.
TEST(BoreValues, IdsBeyondTheLimits) {
  BoreValues values;
  const struct {
    const char* id;
    double value;
  } kBores[] = {{"A", 0}, {"", 11}, {"C,\"3\"", -10}, {"D", -10.5}, {"E", 10}, {"F", 12}};
  for (const auto& b : kBores) values.add(b.id, b.value);
  const std::vector<std::string> beyond = values.beyond(-10, 10);  // a value on a limit is within
  ASSERT_EQ(beyond.size(), 3u);
  EXPECT_EQ(beyond[0], "");
  EXPECT_EQ(beyond[1], "D");
  EXPECT_EQ(beyond[2], "F");
  EXPECT_TRUE(values.beyond(-20, 20).empty());
}

// Deviations 0.5, -0.5, 1.5, 0.5" from the master, T = 20": bias 0.5",
// s = sqrt(2 / 3) = 0.8165"; by the default conventions Cg = 4 / (6 s) and
// Cgk = (2 - 0.5) / (3 s); with K = 0.5 and L = 2, Cg = 10 / (2 s) and
// Cgk = (5 - 0.5) / s.
TEST(Type1Study, ConventionsAndVerdict) {
  const Individuals deviations = of({0.5, -0.5, 1.5, 0.5});
  Type1Result r = type1_study(deviations, {2.8614, 0.2, 6}, 20);
  EXPECT_EQ(r.n, 4u);
  EXPECT_DOUBLE_EQ(r.bias, 0.5);
  EXPECT_DOUBLE_EQ(r.mean_deg, 2.8614 + 0.5 / 3600);
  EXPECT_DOUBLE_EQ(r.s, 0.816496580927726);
  EXPECT_DOUBLE_EQ(r.cg, 0.8164965809277261);
  EXPECT_DOUBLE_EQ(r.cgk, 0.6123724356957946);
  EXPECT_FALSE(r.capable);
  EXPECT_TRUE(r.few);
  r = type1_study(deviations, {2.8614, 0.5, 2}, 20);
  EXPECT_DOUBLE_EQ(r.cg, 6.123724356957945);
  EXPECT_DOUBLE_EQ(r.cgk, 5.5113519212621505);
  EXPECT_TRUE(r.capable);
  // A bias that eats the share's half leaves Cgk below 0: not capable,
  // however small s.
  EXPECT_FALSE(type1_study(of({3, 3.001, 2.999}), {1, 0.2, 6}, 20).capable);
}

// At the edges of "capable": deviations of s = 1 (-1, 0, 1, or shifted by
// a bias), T chosen for the index wanted. Cg = 0.2 T / 6 and Cgk =
// (0.1 T - |bias|) / 3, so 1.33 is T = 39.9 without a bias; a bias takes
// its size from Cgk whatever its sign.
TEST(Type1Study, CapableFromBothIndicesAtOnePointThreeThree) {
  struct Case {
    int line;
    std::vector<double> deviations;
    double tolerance_width;
    double cg, cgk;
    bool capable;
  };
  const Case kCases[] = {
      {__LINE__, {-1, 0, 1}, 39.9, 1.33, 1.33, true},  // both at 1.33 exactly
      {__LINE__, {-1, 0, 1}, 39.8, 1.3266666666666667, 1.3266666666666667, false},
      {__LINE__, {-1, 0, 1}, 50, 1.6666666666666667, 1.6666666666666667, true},           // below 1.67: capable
      {__LINE__, {-0.5, 0.5, 1.5}, 50, 1.6666666666666667, 1.5, true},                    // bias +0.5"
      {__LINE__, {-1.5, -0.5, 0.5}, 50, 1.6666666666666667, 1.5, true},                   // bias -0.5": the same
      {__LINE__, {-1.5, -0.5, 0.5}, 40, 1.3333333333333333, 1.1666666666666667, false},   // Cgk alone too low
      {__LINE__, {0.5, 1.5, 2.5}, 50, 1.6666666666666667, 1.1666666666666667, false},     // bias +1.5"
      {__LINE__, {-2.5, -1.5, -0.5}, 50, 1.6666666666666667, 1.1666666666666667, false},  // bias -1.5"
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Type1Result r = type1_study(of(c.deviations), {2.8614, 0.2, 6}, c.tolerance_width);
    EXPECT_DOUBLE_EQ(r.s, 1);
    EXPECT_NEAR(r.cg, c.cg, 1e-14);
    EXPECT_NEAR(r.cgk, c.cgk, 1e-14);
    EXPECT_EQ(r.capable, c.capable);
  }
}

TEST(Type1Study, TooFewOrAlikeReadingsAreNotCapable) {
  for (const std::vector<double>& readings : std::vector<std::vector<double>>{{}, {0.1}, {0.2, 0.2, 0.2}}) {
    SCOPED_TRACE(readings.size());
    const Type1Result r = type1_study(of(readings), {}, 20);
    EXPECT_TRUE(std::isnan(r.cg));
    EXPECT_TRUE(std::isnan(r.cgk));
    EXPECT_FALSE(r.capable);
  }
}

}  // namespace
}  // namespace taper
