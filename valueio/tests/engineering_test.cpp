#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "valueio/tests/console.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace {

using testing::console;
using testing::display;

TEST(RewriteEngineering, WorkedValues) {
  struct Case {
    int line;
    std::string text;
    const char* expected;
  };
  const Case kCases[] = {
      {__LINE__, display(12345.0, "le"), "12.345 E3"},
      {__LINE__, display(0.00012345f, "e"), "123.45 E-6"},
      {__LINE__, display(-4500.0, "le"), "-4.5 E3"},
      {__LINE__, display(-0.0625, "le"), "-62.5 E-3"},  // the sign stays on the mantissa
      {__LINE__, display(12000.0, "le"), "12 E3"},
      {__LINE__, display(0.5, "le"), "500 E-3"},
      {__LINE__, display(1.0, "le"), "1 E0"},
      {__LINE__, display(1.602176634e-19, "le"), "160.2176634 E-21"},  // from the value, not its text '2e-19'
      {__LINE__, display(299792458.0, "le"), "299.792458 E6"},
      {__LINE__, display(1e10, "lg"), "10 E9"},
      {__LINE__, display(3.4e38f, "e"), "340 E36"},  // the float mantissa rounds to 34, then 340
      {__LINE__, display(0.000025f, "E"), "25 E-6"},
      {__LINE__, display(12345.0, "lg"), "12,345"},        // no exponent: no rewrite
      {__LINE__, display(1.5, "lf feet"), "1.5 E0 feet"},  // the 'e' of the trailing text
      {__LINE__, display(12345.0, "le\n"), "12.345 E3\n"},
      {__LINE__, display(12345.0f, "%.3e"), "12.345 E3"},  // decimals from the mantissa
      {__LINE__, display(12345.0f, "x = %.3e"), "12.345 E3"},
      {__LINE__, display(12345.0f, "%.2e mm"), "12.345 E3 mm"},
      {__LINE__, display(12345.0, "le %%"), "(refused)"},  // the '%' makes it the whole format
      {__LINE__, display(12345.0, "%.2le %%"), "12.345 E3 %"},
      {__LINE__, display(999.9999999999999, "le"), "1,000 E0"},  // just below a power of ten
      {__LINE__, display(-300e6, "le"), "-300 E6"},
      {__LINE__, display(1e300, "le"), "1 E300"},
      {__LINE__, display(std::numeric_limits<double>::max(), "le"), "179.769313486 E306"},
      // The float nearest 8.16137e-10 (8.16136991e-10): exponent -10, mantissa 8.16137028 as a float,
      // then 816.137024 at -12, which 3 decimals reproduce: the text reads back as the same float.
      {__LINE__, display(8.16137e-10f, "e"), "816.137 E-12"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(RewriteEngineering, ValuesWithoutALogarithm) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(display(0.0, "le mm"), "0 E0 mm");
  EXPECT_EQ(display(-0.0, "le"), "0 E0");
  EXPECT_EQ(display(0.0f, "e"), "0 E0");
  EXPECT_EQ(display(0.0, "lg"), "0");  // no exponent in the text
  EXPECT_EQ(display(inf, "le"), "inf");
  EXPECT_EQ(display(-inf, "lE"), "-INF");
  EXPECT_EQ(display(nan, "lf feet"), "nan feet");  // kept even when the trailing text holds 'e'
  EXPECT_EQ(display(1e-45f, "e"), "1.4012985 E-45");
}

// Below 1e-308 the power of ten leaves the double range, so the value is
// scaled in extended precision. (valgrind emulates long double with 64 bits.)
TEST(RewriteEngineering, TinyDoublesScaleInExtendedPrecision) {
  EXPECT_EQ(display(5e-324, "le"), "4.940656458 E-324");
  EXPECT_EQ(display(2.5e-310, "le"), "250 E-312");
  EXPECT_EQ(display(2.5e-309, "le"), "2.5 E-309");  // 10 to the 309th is beyond the doubles, not inf
}

TEST(RewriteEngineering, ExponentIsAMultipleOfThreeAndMantissaBelowAThousand) {
  for (double value = 1e-300; value < 1e300; value *= 7.3) {
    SCOPED_TRACE(value);
    const std::string text = display(value, "le");
    const std::size_t blank = text.find(" E");
    ASSERT_NE(blank, std::string::npos);
    std::string mantissa = text.substr(0, blank);
    std::erase(mantissa, ',');
    const double shown = std::stod(mantissa);
    EXPECT_TRUE(shown >= 1 && shown <= 1000) << text;
    EXPECT_EQ(std::stoi(text.substr(blank + 2)) % 3, 0) << text;
  }
}

TEST(RewriteEngineering, ConversionInTheTrailingTextIsRefused) {
  const double value = 12345.0;
  // 'f' of "feet" is the conversion letter, so the trailing text holds "%.2e".
  EXPECT_EQ(display(value, "feet %.2e"), "(refused)");
  EXPECT_EQ(console("", [&] { vpr("x", &value, "feet %.2e"); }), "vpr ERROR\n");
}

}  // namespace
}  // namespace valueio
