#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "valueio/tests/console.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace {

using testing::console;

TEST(Vin, PromptShowsTheDefaultInDisplayForm) {
  double value = 0;
  EXPECT_EQ(console("\n", [&] { vin("Diameter of small sphere", &value, "lf", 0.5, ""); }),
            "Diameter of small sphere [0.5] ? ");
  EXPECT_EQ(value, 0.5);
  EXPECT_EQ(console("\n", [&] { vin("Depth", &value, "lf", 2.0, "in"); }), "Depth [2 in] ? ");
  EXPECT_EQ(console("\n", [&] { vin("Load", &value, "le", 12345.0, "N"); }), "Load [12.345 E3 N] ? ");
  std::int16_t count = 0;
  EXPECT_EQ(console("\n", [&] { vin("Count", &count, "d", 70000.0, ""); }), "Count [4,464] ? ");
  EXPECT_EQ(count, 4464);  // the low 16 bits of the truncated default
  char grade = 0;
  EXPECT_EQ(console("\n", [&] { vin("Grade", &grade, "c", 65.0, ""); }), "Grade [A] ? ");
}

// Replies are decimal numbers read as their longest valid prefix after
// leading blanks; anything else keeps the default.
TEST(Vin, RepliesReadTheLongestDecimalPrefix) {
  struct Case {
    int line;
    const char* reply;
    double stored;
  };
  const Case kCases[] = {
      {__LINE__, "1.25\n", 1.25},
      {__LINE__, "  -3\n", -3},
      {__LINE__, "12abc\n", 12},
      {__LINE__, "1,234\n", 1},
      {__LINE__, "1e\n", 1},
      {__LINE__, "1e+\n", 1},
      {__LINE__, "2.5e-3\n", 0.0025},
      {__LINE__, "+7E2x\n", 700},
      {__LINE__, ".5\n", 0.5},
      {__LINE__, "5.\n", 5},
      {__LINE__, "0x10\n", 0},
      {__LINE__, "0.6\r\n", 0.6},  // a carriage return ends the number like any letter
      {__LINE__, "inf\n", 9},
      {__LINE__, "nan\n", 9},
      {__LINE__, "-\n", 9},
      {__LINE__, ".\n", 9},
      {__LINE__, "\n", 9},
      {__LINE__, "", 9},  // end of input
      {__LINE__, "abc\n", 9},
      {__LINE__, "e5\n", 9},
      {__LINE__, "2.5e+2\n", 250},
      {__LINE__, "1E+3\n", 1000},  // a signed exponent
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    double value = 0;
    console(c.reply, [&] { vin("x", &value, "lf", 9, ""); });
    EXPECT_EQ(value, c.stored);
  }
}

TEST(Vin, EachCallReadsOneWholeLine) {
  const std::string replies = std::string(100000, '7') + "\n2.5\n";
  double first = 0, second = 0;
  console(replies, [&] {
    vin("a", &first, "lf", 1, "");
    vin("b", &second, "lf", 1, "");
  });
  EXPECT_GT(first, 1e300);  // the first 511 digits of the number
  EXPECT_EQ(second, 2.5);
}

TEST(Vin, ExhaustedInputKeepsEveryDefault) {
  double a = 0, b = 0;
  console("3", [&] {  // a last line without its line end still counts
    vin("a", &a, "lf", 1, "");
    vin("b", &b, "lf", 4, "");
  });
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
}

TEST(Vin, FloatRepliesAndDefaultsRoundToAFloat) {
  float value = 0;
  console("\n", [&] { vin("x", &value, "f", 0.1, ""); });
  EXPECT_EQ(value, 0.1f);
  console("0.3\n", [&] { vin("x", &value, "g", 0.1, ""); });
  EXPECT_EQ(value, 0.3f);
  console("1e999\n", [&] { vin("x", &value, "f", 0.1, ""); });
  EXPECT_TRUE(std::isinf(value));
}

// The integer of `width` bytes at `at`, signed or not.
std::int64_t read_stored(const unsigned char* at, std::size_t width, bool is_unsigned) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, at, width);  // little-endian
  const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
  if (!is_unsigned && (bits & sign) != 0) return static_cast<std::int64_t>(bits) - static_cast<std::int64_t>(sign << 1);
  return static_cast<std::int64_t>(bits);
}

TEST(Vin, IntegerCodesStoreTheirOwnWidth) {
  // Guard bytes around each variable must stay untouched.
  struct Case {
    int line;
    const char* spec;
    const char* reply;
    double def;
    std::size_t width;
    std::int64_t stored;
  };
  const Case kCases[] = {
      {__LINE__, "c", " x\n", 65, 1, ' '},  // the first character, blank or not
      {__LINE__, "c", "\n", 65, 1, 'A'},
      {__LINE__, "hd", "-300\n", 0, 1, static_cast<std::int8_t>(-300)},
      {__LINE__, "hd", "\n", -2.9, 1, -2},
      {__LINE__, "hu", "255\n", 0, 1, 255},
      {__LINE__, "d", "-32768\n", 0, 2, -32768},
      {__LINE__, "d", "70000\n", 0, 2, 4464},
      {__LINE__, "d", "x\n", -2.9, 2, -2},
      {__LINE__, "d", "+12\n", 0, 2, 12},  // a plus sign before the digits
      {__LINE__, "u", "-1\n", 0, 2, 65535},
      {__LINE__, "u", "\n", -1.0, 2, 65535},
      {__LINE__, "ld", "-2147483648\n", 0, 4, -2147483648LL},
      {__LINE__, "lu", "4294967295\n", 0, 4, 4294967295LL},
      {__LINE__, "lu", "99999999999999999999999\n", 0, 4, 4135583743},  // wraps, never overruns
      {__LINE__, "ld", "\n", 1e300, 4, -1},                             // a default beyond every integer saturates
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    unsigned char memory[16];
    std::memset(memory, 0xA5, sizeof memory);
    console(c.reply, [&] { vin("n", memory + 4, c.spec, c.def, ""); });
    const std::int64_t stored = read_stored(memory + 4, c.width, std::strchr(c.spec, 'u') != nullptr);
    EXPECT_EQ(stored, c.stored);
    for (std::size_t i = 0; i < sizeof memory; ++i) {
      if (i < 4 || i >= 4 + c.width) {
        EXPECT_EQ(memory[i], 0xA5) << "byte " << i;
      }
    }
  }
}

TEST(Vin, TextShowsAndKeepsTheCurrentText) {
  char text[40] = "Morse 2";
  EXPECT_EQ(console("\n", [&] { vin("Taper", text, "s", 0, "in"); }), "Taper [Morse 2] ? ");
  EXPECT_STREQ(text, "Morse 2");
  console("  Jarno  6 \n", [&] { vin("Taper", text, "s", 0, ""); });
  EXPECT_STREQ(text, "  Jarno  6 ");
  char guarded[48];
  std::memset(guarded, 'G', sizeof guarded);
  guarded[0] = '\0';
  console(std::string(60, 'x') + "\n", [&] { vin("Taper", guarded, "s", 0, ""); });
  EXPECT_EQ(std::string(guarded), std::string(39, 'x'));  // cut to the variable
  EXPECT_EQ(guarded[40], 'G');
}

TEST(Vin, UnknownSpecificationReadsNothing) {
  double value = 3;
  const std::string written = console("5\n", [&] { vin("Depth", &value, "x", 1, ""); });
  EXPECT_EQ(written, "Depth [cf ERROR\nVIN ERROR\n");
  EXPECT_EQ(value, 3);
  EXPECT_EQ(std::getc(stdin), '5');  // the reply is left for the next prompt
}

}  // namespace
}  // namespace valueio
