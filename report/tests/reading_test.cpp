#include "report/input/reading.hpp"

#include <gtest/gtest.h>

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
      {__LINE__, "1e-999", ReadingKind::number, 0},          // too small to hold: zero, as strtod reads it
      {__LINE__, "", ReadingKind::empty, 0},
      {__LINE__, "   ", ReadingKind::empty, 0},
      {__LINE__, "12abc", ReadingKind::not_number, 0},
      {__LINE__, "1,234", ReadingKind::not_number, 0},
      {__LINE__, "0x10", ReadingKind::not_number, 0},
      {__LINE__, "inf", ReadingKind::not_number, 0},
      {__LINE__, "-infinity", ReadingKind::not_number, 0},
      {__LINE__, "nan", ReadingKind::not_number, 0},
      {__LINE__, "1e999", ReadingKind::not_number, 0},  // beyond the doubles
      {__LINE__, "\x1b[D0.675", ReadingKind::not_number, 0},  // an arrow key typed first
      {__LINE__, "1e", ReadingKind::not_number, 0},
      {__LINE__, "1e+", ReadingKind::not_number, 0},
      {__LINE__, ".", ReadingKind::not_number, 0},
      {__LINE__, "-", ReadingKind::not_number, 0},
      {__LINE__, "1 2", ReadingKind::not_number, 0},
      {__LINE__, "--1", ReadingKind::not_number, 0},
      {__LINE__, {"1\0abc", 5}, ReadingKind::not_number, 0},  // nothing hides behind a NUL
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
      {__LINE__, "0.600", true, ReadingKind::not_number, 0},  // a point is no decimal separator here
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
