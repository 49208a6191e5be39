#include "report/input/reading.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace taper {
namespace {

TEST(ParseReading, WholeFiniteDecimalsOnly) {
  struct Case {
    int line;
    std::string_view text;
    ReadingKind kind;
    double value;
  };
  const Case kCases[] = {
      {__LINE__, "0.675", ReadingKind::number, 0.675},
      {__LINE__, "+0.5", ReadingKind::number, 0.5},
      {__LINE__, ".5", ReadingKind::number, 0.5},
      {__LINE__, "5.", ReadingKind::number, 5},
      {__LINE__, "6e-1", ReadingKind::number, 0.6},
      {__LINE__, "-2.5E+2", ReadingKind::number, -250},
      {__LINE__, " \t1.25\r ", ReadingKind::number, 1.25},  // blanks around, a CR from a CRLF file
      {__LINE__, "0e-999", ReadingKind::number, 0},         // a zero written small is still zero
      {__LINE__, "-0.000", ReadingKind::number, 0},
      {__LINE__, "2.2250738585072014e-308", ReadingKind::number, 0x1p-1022},  // the smallest normal double
      {__LINE__, "", ReadingKind::empty, 0},
      {__LINE__, "   ", ReadingKind::empty, 0},
      {__LINE__, "12abc", ReadingKind::not_number, 0},
      {__LINE__, "1,234", ReadingKind::not_number, 0},
      {__LINE__, "0x10", ReadingKind::not_number, 0},
      {__LINE__, "inf", ReadingKind::not_number, 0},
      {__LINE__, "-infinity", ReadingKind::not_number, 0},
      {__LINE__, "nan", ReadingKind::not_number, 0},
      {__LINE__, "1e999", ReadingKind::not_number, 0},   // beyond the doubles
      {__LINE__, "1e-999", ReadingKind::not_number, 0},  // so small it would read as 0
      {__LINE__, "-1e-400", ReadingKind::not_number, 0},
      {__LINE__, "0.0001e-320", ReadingKind::not_number, 0},
      {__LINE__, "1e-310", ReadingKind::not_number, 0},  // a subnormal: digits lost
      {__LINE__, "2.2250738585072011e-308", ReadingKind::not_number, 0},
      {__LINE__, "\x1b[D0.675", ReadingKind::not_number, 0},  // an arrow key typed first
      {__LINE__, "1e", ReadingKind::not_number, 0},
      {__LINE__, "1e+", ReadingKind::not_number, 0},
      {__LINE__, ".", ReadingKind::not_number, 0},
      {__LINE__, "-", ReadingKind::not_number, 0},
      {__LINE__, "1 2", ReadingKind::not_number, 0},
      {__LINE__, "--1", ReadingKind::not_number, 0},
      {__LINE__, {"1\0abc", 5}, ReadingKind::not_number, 0},              // nothing hides behind a NUL
      {__LINE__, std::string_view("12345", 2), ReadingKind::number, 12},  // the text ends where its view does
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Reading r = parse_reading(c.text);
    EXPECT_EQ(r.kind, c.kind);
    if (c.kind == ReadingKind::number) {
      EXPECT_EQ(r.value, c.value);
    }
  }
}

// Whatever the number, the reading is the double that strtod reads: the
// fast conversion and strtod round alike, near the edges of the doubles too;
// beyond them (inf, or 0 or a subnormal from digits that are not all 0) it
// is no reading.
TEST(ParseReading, AsStrtodReadsIt) {
  std::vector<std::string> texts = {"4.9e-324",
                                    "2.4703282292062328e-324",
                                    "2.4703282292062327e-324",
                                    "1.7976931348623157e308",
                                    "1.7976931348623158e308",
                                    "2.2250738585072011e-308",
                                    "9007199254740993",
                                    "0.1000000000000000055511151231257827",
                                    "+0",
                                    "-0",
                                    "123456789012345678901234567890e-30",
                                    "1e-400"};
  std::uint64_t state = 88172645463325252u;  // xorshift: the same texts every run
  const auto next = [&] { return state ^= state << 13, state ^= state >> 7, state ^= state << 17; };
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::to_string(next() % 10000000000000000000u);
    text.insert(text.size() - next() % text.size(), 1, '.');
    if (next() % 2 != 0) text.insert(0, 1, '-');
    if (next() % 2 != 0) {
      text += 'e';
      text += std::to_string(static_cast<int>(next() % 640) - 330);
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const Reading r = parse_reading(text);
    const double expected = std::strtod(text.c_str(), nullptr);
    const bool zero_text = text.find_first_of("123456789") >= text.find('e');
    if (!std::isfinite(expected) || std::fpclassify(expected) == FP_SUBNORMAL || (expected == 0 && !zero_text)) {
      EXPECT_EQ(r.kind, ReadingKind::not_number);
    } else {
      ASSERT_EQ(r.kind, ReadingKind::number);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(r.value), std::bit_cast<std::uint64_t>(expected));
    }
  }
}

// A spreadsheet's decimal comma: the comma stands for the point, and a
// point makes the text no number.
TEST(ParseReading, WithADecimalComma) {
  struct Case {
    int line;
    std::string_view text;
    bool decimal_comma;
    ReadingKind kind;
    double value;
  };
  const Case kCases[] = {
      {__LINE__, "0,600", true, ReadingKind::number, 0.6},
      {__LINE__, " -1,5e-1 ", true, ReadingKind::number, -0.15},
      {__LINE__, ",5", true, ReadingKind::number, 0.5},
      {__LINE__, "600", true, ReadingKind::number, 600},
      {__LINE__, "", true, ReadingKind::empty, 0},
      {__LINE__, "0.600", true, ReadingKind::not_number, 0},    // a point is no decimal separator here
      {__LINE__, "1.234,5", true, ReadingKind::not_number, 0},  // nor a thousands group
      {__LINE__, "1,2,3", true, ReadingKind::not_number, 0},
      {__LINE__, "0,600", false, ReadingKind::not_number, 0},
      {__LINE__, "0.600", false, ReadingKind::number, 0.6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Reading r = parse_reading(c.text, c.decimal_comma);
    EXPECT_EQ(r.kind, c.kind);
    if (c.kind == ReadingKind::number) {
      EXPECT_EQ(r.value, c.value);
    }
  }
}

}  // namespace
}  // namespace taper
