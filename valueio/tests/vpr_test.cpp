#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "valueio/tests/console.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace {

using testing::console;
using testing::display;

TEST(FormatDisplay, EachCodeReadsItsOwnWidth) {
  struct Case {
    int line;
    std::string text;
    const char* expected;
  };
  const char label[40] = "tap 7";
  const Case kCases[] = {
      {__LINE__, display('A', "c"), "A"},
      {__LINE__, display(label, "s"), "tap 7"},
      {__LINE__, display(std::int8_t{-5}, "hd"), "-5"},
      {__LINE__, display(std::uint8_t{250}, "hu"), "250"},
      {__LINE__, display(std::int8_t{-5}, "hhd"), "-5"},  // 'hh' names the same 8-bit codes
      {__LINE__, display(std::uint8_t{250}, "hhu"), "250"},
      {__LINE__, display(std::int16_t{-32768}, "d"), "-32,768"},
      {__LINE__, display(std::uint16_t{65535}, "u"), "65,535"},
      {__LINE__, display(std::int32_t{1234567}, "ld"), "1,234,567"},
      {__LINE__, display(std::uint32_t{4294967295u}, "lu"), "4,294,967,295"},
      {__LINE__, display(0.1f, "f"), "0.1"},
      {__LINE__, display(0.5, "lf"), "0.5"},
      {__LINE__, display(2.0, "lf"), "2"},
      {__LINE__, display(0.75, "lf"), "0.75"},
      {__LINE__, display(1.0, "lf"), "1"},
      {__LINE__, display(1.0 / 3, "lf"), "0.333333333"},
      {__LINE__, display(12345.678901, "lf"), "12,345.678901"},
      {__LINE__, display(1.5, "lf in"), "1.5 in"},        // the trailing text stays
      {__LINE__, display(1.5, "%10.3lf"), "     1.500"},  // its own '%': ndp is not consulted
      {__LINE__, display(std::int16_t{42}, "%d%%"), "42%"},
      {__LINE__, display(1.0, "lf 100%%"), "(refused)"},  // the '%' makes it the whole format
      {__LINE__, display(std::numeric_limits<double>::infinity(), "lf"), "inf"},
      {__LINE__, display(-std::numeric_limits<double>::max(), "lf"),
       ("-179,769,313,486,231,570,814,527,423,731,704,356,798,070,567,525,844,996,598,917,476,803,157,260,780,"
        "028,538,760,589,558,632,766,878,171,540,458,953,514,382,464,234,321,326,889,464,182,768,467,546,703,537,"
        "516,986,049,910,576,551,282,076,245,490,090,389,328,944,075,868,508,455,133,942,304,583,236,903,222,948,"
        "165,808,559,332,123,348,274,797,826,204,144,723,168,738,177,180,919,299,881,250,404,026,184,124,858,368")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.text, c.expected);
  }
}

// A specification reaches printf only when its one conversion takes the
// argument that the code hands over.
TEST(FormatDisplay, RefusesFormatsThatDoNotFitTheValue) {
  struct Case {
    int line;
    std::string text;
  };
  const char label[40] = "text";
  const Case kCases[] = {
      {__LINE__, display(label, "d units")},          // a text under %d
      {__LINE__, display('x', "lf sec")},             // a char under %lf
      {__LINE__, display(std::int16_t{1}, "%d %d")},  // two conversions
      {__LINE__, display(std::int16_t{1}, "%n d")},
      {__LINE__, display(std::int16_t{1}, "%*d")},
      {__LINE__, display(std::int16_t{1}, "%.*d")},
      {__LINE__, display(std::int16_t{1}, "%ld h")},  // a long conversion for an int
      {__LINE__, display(std::int16_t{1}, "d%%")},    // its '%' makes it a format without a conversion
      {__LINE__, display(std::int32_t{1}, "lld")},    // a long long conversion for a long
      {__LINE__, display(std::uint32_t{1}, "Lu")},
      {__LINE__, display(1.0, "%Lf")},  // a long double conversion for a double
      {__LINE__, display(1.0, "%d lf")},
      {__LINE__, display(std::int16_t{1}, "d %")},    // a lone '%'
      {__LINE__, display(std::int16_t{1}, "%'d")},    // a flag outside the standard ones
      {__LINE__, display(std::int16_t{1}, "%512d")},  // wider than the room
      {__LINE__, display(1e300, "%.400lf")},          // longer than the room
      {__LINE__, display(std::int16_t{1}, ("d" + std::string(300, ' ')).c_str())},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.text, "(refused)");
  }
}

// The room at its edges: a width or a precision of 511 and a specification
// of 255 characters are taken whole, one more of either is refused.
TEST(FormatDisplay, TakesTheWidestFieldAndTheLongestSpecificationWhole) {
  struct Case {
    int line;
    std::string text;
    std::string expected;
  };
  // 511 digits "00...01", grouped: "0", then 170 groups of three.
  std::string grouped = "0";
  for (int i = 0; i < 170; ++i) grouped += i < 169 ? ",000" : ",001";
  const std::string spaces(254, ' ');
  const Case kCases[] = {
      {__LINE__, display(std::int16_t{1}, "%511d"), std::string(510, ' ').append("1")},
      {__LINE__, display(std::int16_t{1}, "%512d"), "(refused)"},
      {__LINE__, display(std::int16_t{1}, "%.511d"), grouped},  // the commas have their own room
      {__LINE__, display(std::int16_t{1}, "%.512d"), "(refused)"},
      {__LINE__, display('x', "%511c"), std::string(510, ' ').append("x")},
      {__LINE__, display(1.0, "%.509lf"), std::string("1.").append(509, '0')},  // 511 characters: the most
      {__LINE__, display(1.0, "%.510lf"), "(refused)"},
      {__LINE__, display(std::int16_t{1}, std::string("d").append(spaces).c_str()),
       std::string("1").append(spaces)},  // 255 characters
      {__LINE__, display(std::int16_t{1}, std::string("d ").append(spaces).c_str()), "(refused)"},
      {__LINE__, display(std::int16_t{1}, std::string("%d").append(spaces, 1).c_str()),
       std::string("1").append(spaces, 1)},
      {__LINE__, display(std::int16_t{1}, std::string("%d").append(spaces).c_str()), "(refused)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(Vpr, WritesTheNamePrefixAndCountsTheRest) {
  const double value = 1234.5;
  int count = 0;
  EXPECT_EQ(console("", [&] { count = vpr("Length", &value, "lf mm"); }), "Length = 1,234.5 mm");
  EXPECT_EQ(count, 10);
  EXPECT_EQ(console("", [&] { count = vpr("", &value, "lf"); }), "1,234.5");
  EXPECT_EQ(count, 7);
}

// vpr writes a name and its text at once while they fit its line, a longer
// name first: the bytes and the count are the same either side.
TEST(Vpr, NamesOfAnyLengthPrefixTheSameText) {
  const double value = 1234.5;
  std::vector<std::string> names = {"x", "50% %s"};  // a '%' in a name is its own
  for (std::size_t size = 230; size <= 270; ++size) names.emplace_back(size, 'n');
  names.emplace_back(1000, 'n');
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    int count = 0;
    EXPECT_EQ(console("", [&] { count = vpr(name.c_str(), &value, "lf\n"); }), name + " = 1,234.5\n");
    EXPECT_EQ(count, 8);
  }
}

TEST(Vpr, WritesOneLineEndForALineEndInTheSpecification) {
  const double value = 1234.5;
  const std::int16_t number = 7;
  EXPECT_EQ(console("", [&] { vpr("", &value, "lf\n"); }), "1,234.5\n");  // from the format
  EXPECT_EQ(console("", [&] { vpr("", &value, "l\nf"); }), "1,234.5\n");  // appended
  EXPECT_EQ(console("", [&] { vpr("", &number, "d\n"); }), "7\n");
  EXPECT_EQ(console("", [&] { vpr("x", &number, "%d\n"); }), "x = 7\n");
}

TEST(Vpr, ErrorLinesReplaceTheValue) {
  const double value = 1.0;
  int count = -1;
  EXPECT_EQ(console("", [&] { count = vpr("Length", &value, "x"); }), "cf ERROR\nvpr ERROR\n");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(console("", [&] { vpr("Length", &value, "%Lf"); }), "vpr ERROR\n");
}

}  // namespace
}  // namespace valueio
