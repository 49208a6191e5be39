/*
 * Checks cf's type codes and its console output together: each call runs inside the console
 * helper, which captures stdout. A specification with a type letter must give its code silently;
 * one without must give -1 and print the error line.
 */
#include <gtest/gtest.h>

#include "valueio/tests/console.hpp"
#include "valueio/valueio.hpp"

namespace valueio {
namespace {

TEST(Cf, EveryLetterCountsWhereverItStands) {
  struct Case {
    // Set by __LINE__ in each row, so a failure's trace names the row instead of the shared loop.
    int line;
    const char* spec;
    int code;
  };
  // The rows fix how letters combine: 'l' takes "d" from 4 to 6 and 'h' takes it to 2, yet "lf" is
  // 9, not 10.
  const Case kCases[] = {
      {__LINE__, "lf", 9},      {__LINE__, "LF", 9},     {__LINE__, "Lg", 9},     {__LINE__, "%10.4lf", 9},
      {__LINE__, "lf\n", 9},    {__LINE__, "lf deg", 9}, {__LINE__, "f", 8},      {__LINE__, "e", 8},
      {__LINE__, "G", 8},       {__LINE__, "d", 4},      {__LINE__, "i", 4},      {__LINE__, "u", 5},
      {__LINE__, "hd", 2},      {__LINE__, "hhd", 2},  // a letter counts once
      {__LINE__, "hu", 3},      {__LINE__, "ld", 6},     {__LINE__, "lld", 6},    {__LINE__, "Lu", 7},
      {__LINE__, "hld", 4},     {__LINE__, "hlu", 5},  // 'h' and 'l' cancel
      {__LINE__, "hf", 6},                             // 'h' lowers a float to a long
      {__LINE__, "hlf", 8},     {__LINE__, "du", 5},     {__LINE__, "df", 8},     {__LINE__, "uf", 8},
      {__LINE__, "c", 0},       {__LINE__, "%c", 0},     {__LINE__, "lc", 0},     {__LINE__, "cs", 0},
      {__LINE__, "s", 1},       {__LINE__, "%s", 1},     {__LINE__, "lf sec", 0},  // the 'c' of the units
      {__LINE__, "d units", 1},                                                    // the 's' of the units
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::int8_t code = 0;
    EXPECT_EQ(testing::console("", [&] { code = cf(c.spec); }), "");
    EXPECT_EQ(code, c.code) << c.spec;
  }
}

TEST(Cf, NoTypeLetterWritesTheErrorLine) {
  // Modifiers alone name no type, and capital 'D' and 'S' don't count, though 'L', 'F' and 'G' do
  // above.
  for (const char* spec : {"", "x", "D", "S", "h", "l", "L", "hl", "lx"}) {
    SCOPED_TRACE(spec);
    std::int8_t code = 0;
    EXPECT_EQ(testing::console("", [&] { code = cf(spec); }), "cf ERROR\n");
    EXPECT_EQ(code, -1);
  }
}

}  // namespace
}  // namespace valueio
