#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "valueio/display.hpp"
#include "valueio/tests/console.hpp"

namespace valueio {
namespace {

using testing::display;

TEST(GroupDigits, CommasOnlyBetweenIntegerGroups) {
  struct Case {
    int line;
    std::string text;
    const char* expected;
  };
  const char digits[40] = "12345";
  const Case kCases[] = {
      {__LINE__, display(std::int32_t{1234567}, "ld"), "1,234,567"},
      {__LINE__, display(-1234.5, "lf"), "-1,234.5"},
      {__LINE__, display(-123.5, "lf"), "-123.5"},  // three digits: unchanged
      {__LINE__, display(std::int16_t{123}, "d"), "123"},
      {__LINE__, display(std::int16_t{1234}, "d"), "1,234"},
      {__LINE__, display(std::int16_t{-32768}, "d"), "-32,768"},
      {__LINE__, display(std::int32_t{-123456}, "ld"), "-123,456"},  // never right after the sign
      {__LINE__, display(std::uint32_t{4294967295u}, "lu"), "4,294,967,295"},
      {__LINE__, display(1234567.125, "lf"), "1,234,567.125"},
      {__LINE__, display(1234.56789, "lf"), "1,234.56789"},  // decimals never grouped
      {__LINE__, display(0.000123, "lf"), "0.000123"},
      {__LINE__, display(std::int32_t{1234567}, "ld mm"), "1,234,567 mm"},
      {__LINE__, display(std::int32_t{1234}, "%-8ld"), "1,234    "},  // the padding stays after the digits
      {__LINE__, display(std::int16_t{12345}, "%-10d"), "12,345     "},
      {__LINE__, display(1234.5, "lf in"), "1,234.5 in"},
      {__LINE__, display(1234.5, "lf\n"), "1,234.5\n"},
      {__LINE__, display(std::int16_t{1234}, "x = %d"), "x = 1,234"},  // literal text before the number
      {__LINE__, display(std::int16_t{1234}, "%8d"), "    1,234"},     // never after a blank
      {__LINE__, display(12345.0, "lg"), "12,345"},
      {__LINE__, display(12345.0, "le"), "12.345 E3"},  // exponent digits never count
      {__LINE__, display(12000.0, "le"), "12 E3"},
      {__LINE__, display(0.5, "le"), "500 E-3"},
      {__LINE__, display(-300e6, "le"), "-300 E6"},
      {__LINE__, display(999.9999999999999, "le"), "1,000 E0"},  // the one mantissa that groups
      {__LINE__, display(digits, "s"), "12345"},                 // texts are never grouped
      {__LINE__, display(std::uint8_t{255}, "hu"), "255"},
      {__LINE__, display(std::int32_t{1234}, "ld in2"), "1,234 in2"},  // digits in the units do not count
      {__LINE__, display(std::int32_t{1234}, "A12 %ld"), "A12 1,234"},
      {__LINE__, display(1e30, "lf"), "1,000,000,000,000,000,019,884,624,838,656"},  // grouped whole
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.text, c.expected);
  }
}

// Stripping the commas gives back the ungrouped number, and no comma follows
// anything but a digit.
TEST(GroupDigits, OnlyInsertsAfterDigits) {
  for (const char* number : {"", "-", "nan", "1", "-12", "123", "1234", "+12345", "  1234567", "0x1234", "1234.5678",
                             ".12345", "-1234567890123.1", "12a3456"}) {
    SCOPED_TRACE(number);
    char text[detail::kGroupedSize];
    std::memset(text, '@', sizeof text);  // nothing past the counted text may count
    std::memcpy(text, number, std::strlen(number));
    const std::string grouped(text, detail::group_digits(text, std::strlen(number)));
    std::string stripped = grouped;
    std::erase(stripped, ',');
    EXPECT_EQ(stripped, number);
    for (std::size_t comma = grouped.find(','); comma != std::string::npos; comma = grouped.find(',', comma + 1)) {
      ASSERT_GT(comma, 0u);
      EXPECT_TRUE(grouped[comma - 1] >= '0' && grouped[comma - 1] <= '9') << grouped;
    }
  }
}

}  // namespace
}  // namespace valueio
