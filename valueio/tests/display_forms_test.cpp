// Display forms that sit at the edge of what a specification allows: flags
// that a conversion does not take, the alternate form that it does, an
// infinity with trailing text, and a float's mantissa rounded as a float.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "valueio/tests/console.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace {

using testing::display;

// printf gives these no meaning (or undefined behaviour): they never reach it.
TEST(FormatDisplay, RefusesFlagsThatTheConversionDoesNotTake) {
  struct Case {
    int line;
    std::string text;
  };
  const char label[40] = "text";
  const Case kCases[] = {
      {__LINE__, display('x', "%.3c")},    // a precision for a character
      {__LINE__, display('x', "%05c")},    // zeros before a character
      {__LINE__, display(label, "%05s")},  // or a text
      {__LINE__, display('x', "%#c")},     // '#' where there is no alternate form
      {__LINE__, display(label, "%#s")},
      {__LINE__, display(std::int16_t{5}, "%#d")},
      {__LINE__, display(std::int16_t{5}, "%#i")},
      {__LINE__, display(std::uint16_t{5}, "%#u")},
      {__LINE__, display(std::int32_t{5}, "%#ld")},
      {__LINE__, display(std::uint32_t{5}, "%#lu")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.text, "(refused)");
  }
}

// Their neighbours that printf does define.
TEST(FormatDisplay, TakesTheFlagsThatTheConversionTakes) {
  struct Case {
    int line;
    std::string text;
    const char* expected;
  };
  const char label[40] = "text";
  const Case kCases[] = {
      {__LINE__, display('x', "%3c"), "  x"},
      {__LINE__, display(label, "%.2s"), "te"},
      {__LINE__, display(label, "%6s"), "  text"},
      {__LINE__, display(std::int16_t{255}, "%#x d"), "0xff d"},  // 'd' names the kind, '%#x' the form
      {__LINE__, display(std::int16_t{8}, "%#o d"), "010 d"},
      {__LINE__, display(2.0, "%#.0lf"), "2."},  // the point stays without decimals
      {__LINE__, display(2.0, "%.0lf"), "2"},
      {__LINE__, display(2.0f, "%#.0f"), "2."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.text, c.expected);
  }
}

// An infinity has no exponent to rewrite, even when the trailing text holds
// an 'e' that would ask for one.
TEST(RewriteEngineering, InfinityKeepsItsTextBeforeTrailingText) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(display(inf, "lf feet"), "inf feet");
  EXPECT_EQ(display(-inf, "lf feet"), "-inf feet");
  EXPECT_EQ(display(std::numeric_limits<float>::infinity(), "f feet"), "inf feet");
  EXPECT_EQ(display(-inf, "lF feet"), "-INF feet");
}

// The float 8.16137269e-10 scaled to E-12: as a float the mantissa is
// 816.1373, which reads back as the same float; taken as a double it would
// show 816.137268878.
TEST(RewriteEngineering, AFloatsMantissaIsRoundedAsAFloat) {
  EXPECT_EQ(display(8.16137269e-10f, "e"), "816.1373 E-12");
  EXPECT_EQ(display(8.16137269e-10f, "e m"), "816.1373 E-12 m");
  EXPECT_EQ(display(static_cast<double>(8.16137269e-10f), "le"), "816.137268878 E-12");
}

}  // namespace
}  // namespace valueio
