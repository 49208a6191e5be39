// The AT grades' table: the cells confirmed by a second source exactly, and
// the table's shape everywhere else.
#include "report/figures/tolerance_grades.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace taper {
namespace {

TEST(ToleranceGrades, ConfirmedCells) {
  struct Case {
    int line;
    int grade;
    double length_mm;
    double at_alpha_urad;
  };
  const Case kCases[] = {
      {__LINE__, 7, 6, 800},   // the first band holds 6 itself
      {__LINE__, 7, 10, 800},  // and its upper end
      {__LINE__, 7, 10.01, 630}, {__LINE__, 7, 50, 315}, {__LINE__, 2, 7.3, 80},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const int band = length_band(c.length_mm);
    ASSERT_GE(band, 0);
    EXPECT_EQ(at_alpha_urad(c.grade, band), c.at_alpha_urad);  // exactly
  }
}

TEST(ToleranceGrades, Bands) {
  struct Case {
    int line;
    double length_mm;
    int band;
  };
  const Case kCases[] = {
      {__LINE__, 5.999, -1}, {__LINE__, 6, 0},        {__LINE__, 16, 1},
      {__LINE__, 16.001, 2}, {__LINE__, 400, 8},      {__LINE__, 400.5, 9},
      {__LINE__, 630, 9},    {__LINE__, 630.001, -1}, {__LINE__, std::nan(""), -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(length_band(c.length_mm), c.band);
  }
}

// Every value an R10 preferred number; each grade about 10^0.2 = 1.585
// times the one before it, each band about 10^-0.1 = 0.794 times. The
// corners by hand: AT1 from 6 to 10 mm 50 urad, AT12 there 50 x 10^2.2 =
// 7924 -> 8000; over 400 to 630 mm AT1 50 x 10^-0.9 = 6.29 -> 6.3 and AT12
// 50 x 10^1.3 = 997.6 -> 1000.
TEST(ToleranceGrades, TheTablesShape) {
  const double kR10[] = {1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8};
  for (int g = kFirstGrade; g <= kLastGrade; ++g) {
    for (int k = 0; k < kBands; ++k) {
      SCOPED_TRACE(testing::Message() << "AT" << g << ", band " << k);
      const double at = at_alpha_urad(g, k);
      const double decade = std::pow(10.0, std::floor(std::log10(at) + 1e-9));
      bool preferred = false;
      for (const double r : kR10) preferred = preferred || std::fabs(at / decade - r) < 1e-12;
      EXPECT_TRUE(preferred) << at;
      if (g > kFirstGrade) {
        const double step = at / at_alpha_urad(g - 1, k);
        EXPECT_GE(step, 1.56);
        EXPECT_LE(step, 1.61);
      }
      if (k > 0) {
        const double step = at / at_alpha_urad(g, k - 1);
        EXPECT_GE(step, 0.78);
        EXPECT_LE(step, 0.81);
      }
    }
  }
  EXPECT_EQ(at_alpha_urad(1, 0), 50);
  EXPECT_EQ(at_alpha_urad(12, 9), 1000);
  EXPECT_EQ(at_alpha_urad(1, 9), 6.3);
  EXPECT_EQ(at_alpha_urad(12, 0), 8000);
}

TEST(ToleranceGrades, R10Rounding) {
  struct Case {
    int line;
    double x, r10;
  };
  const Case kCases[] = {
      {__LINE__, 792.4, 800}, {__LINE__, 629.5, 630},     {__LINE__, 315.5, 315},   {__LINE__, 79.2, 80},
      {__LINE__, 1.1, 1},     {__LINE__, 0.0335, 0.0315}, {__LINE__, 12600, 12500},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(r10_nearest(c.x), c.r10);
  }
}

TEST(ToleranceGrades, Names) {
  EXPECT_EQ(grade_name({7, GradeSide::both}), "AT7");
  EXPECT_EQ(grade_name({12, GradeSide::plus}), "AT12+");
  EXPECT_EQ(grade_name({1, GradeSide::minus}), "AT1-");
}

}  // namespace
}  // namespace taper
