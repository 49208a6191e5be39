// The report's numbers in fixed and general notation: the same bytes as
// printf's "%.*f" and "%.*g" (with "%+" where a sign is asked), which they
// replace, over random doubles of every size and the values at the edges.
#include "report/writers/wording.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// What printf writes of x: "%.*f", "%+.*f", "%.*g" or "%+.*g".
std::string printf_of(char conversion, bool sign, int precision, double x) {
  char text[512];
  if (conversion == 'f') {
    std::snprintf(text, sizeof text, sign ? "%+.*f" : "%.*f", precision, x);
  } else {
    std::snprintf(text, sizeof text, sign ? "%+.*g" : "%.*g", precision, x);
  }
  return text;
}

std::vector<double> values() {
  std::vector<double> v = {0.0,
                           -0.0,
                           0.5,
                           -0.5,
                           1.5,
                           2.5,
                           0.05,
                           0.15,
                           0.25,
                           0.35,
                           9.995,
                           -9.995,
                           1e-7,
                           123456789.125,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(20270105);
  for (int i = 0; i < 5000; ++i) {
    std::uint64_t bits = random();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    v.push_back(x);  // any double at all, NaNs included
    v.push_back(std::ldexp(static_cast<double>(random() % 2000000) - 1e6, -static_cast<int>(random() % 24)));
  }
  return v;
}

TEST(Wording, FixedAndGeneralAreWhatPrintfWrites) {
  for (const double x : values()) {
    const double shown = x + 0.0;  // as the report shows it: -0 as 0
    for (int precision = 0; precision <= 9; ++precision) {
      SCOPED_TRACE(printf_of('g', false, 17, x) + " at precision " + std::to_string(precision));
      ASSERT_EQ(taper::fixed(x, precision), printf_of('f', false, precision, shown));
      ASSERT_EQ(taper::fixed(x, precision, true), printf_of('f', true, precision, shown));
      if (precision == 0) continue;
      ASSERT_EQ(taper::general(x, precision), printf_of('g', false, precision, shown));
      ASSERT_EQ(taper::general(x, precision, true), printf_of('g', true, precision, shown));
    }
  }
}

}  // namespace
