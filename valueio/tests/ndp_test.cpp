#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "valueio/valueio.hpp"

namespace valueio {
namespace {

TEST(Ndp, FewestDecimalsThatReadBack) {
  struct Case {
    int line;
    double value;
    const char* spec;
    int decimals;
  };
  const Case kCases[] = {
      {__LINE__, 0.5, "lf", 1},
      {__LINE__, 2.0, "lf", 0},
      {__LINE__, 0.75, "lf", 2},
      {__LINE__, 1.0, "lf", 0},
      {__LINE__, 1.0 / 3, "lf", 9},  // 0.333333333 lies 3.3e-10 away
      {__LINE__, 1.0 / 3, "le", 8},
      {__LINE__, 1.0 / 3, "lg", 9},
      {__LINE__, 0.1, "lf", 1},
      {__LINE__, 1e-9, "lf", 9},  // a difference equal to the tolerance does not end the search
      {__LINE__, 1.0000000005, "lf", 0},
      {__LINE__, 123456.789, "lf", 3},
      {__LINE__, 12345.678901, "le", 10},  // search exhausted
      {__LINE__, 12345.678901, "lg", 10},
      {__LINE__, 12345.678901, "lf", 6},
      {__LINE__, 0.5, "lg", 0},
      {__LINE__, 2.0, "lg", 0},  // 'g' reads a precision of 0 as 1
      {__LINE__, -0.4, "lf", 1},
      {__LINE__, 0.25, "lg deg", 2},  // the earliest floating letter is 'g'
      {__LINE__, 0.25, "Lf", 2},
      {__LINE__, std::numeric_limits<double>::max(), "lf", 0},
      {__LINE__, -std::numeric_limits<double>::max(), "le", 10},  // reads back beyond the range
      {__LINE__, std::numeric_limits<double>::infinity(), "lf", 10},
      {__LINE__, std::numeric_limits<double>::quiet_NaN(), "lf", 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ndp(&c.value, c.spec), c.decimals);
  }
}

TEST(Ndp, FloatsCompareInFloatPrecision) {
  struct Case {
    int line;
    float value;
    const char* spec;
    int decimals;
  };
  const Case kCases[] = {
      {__LINE__, 1.0f / 3, "f", 8},  // 0.33333334 reads back to the same float
      {__LINE__, 1.0f / 3, "e", 7},
      {__LINE__, 0.1f, "f", 1},
      {__LINE__, 1e-9f, "f", 0},        // the float lies just below the tolerance
      {__LINE__, 123456.789f, "f", 2},  // 123456.7890625: 123456.79 reads back to it
      {__LINE__, std::numeric_limits<float>::max(), "e", 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ndp(&c.value, c.spec), c.decimals);
  }
}

}  // namespace
}  // namespace valueio
