// The progress line's text, from the counts and the time a test gives it.
#include "report/progress.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace taper {
namespace {

TEST(ProgressText, GroupedCountsRateShareAndTimeLeft) {
  struct Case {
    int line;
    std::uint64_t rows, refused;
    double seconds;
    std::uint64_t consumed, size;
    const char* text;
  };
  const Case kCases[] = {
      // Six digits: two groups, and no comma in front of them.
      {__LINE__, 123456, 0, 1, 0, 0, "123,456 rows, 0 refused, 123,456 rows/s"},
      {__LINE__, 123, 7, 2, 0, 0, "123 rows, 7 refused, 62 rows/s"},  // 61.5 rows/s rounds up
      {__LINE__, 1000, 999, 1, 0, 0, "1,000 rows, 999 refused, 1,000 rows/s"},
      // A quarter done in 4 s: 12 s left, not the 16 s of the whole run.
      {__LINE__, 1234567, 100000, 4, 25, 100, "1,234,567 rows, 100,000 refused, 308,642 rows/s, 25% done, 12 s left"},
      {__LINE__, 30000, 0, 3, 999, 1000, "30,000 rows, 0 refused, 10,000 rows/s, 99% done, 0 s left"},
      {__LINE__, 30000, 0, 3, 1000, 1000, "30,000 rows, 0 refused, 10,000 rows/s, 100% done, 0 s left"},
      // Nothing consumed yet: no time left to tell.
      {__LINE__, 0, 0, 0, 0, 100, "0 rows, 0 refused, 0 rows/s, 0% done"},
      // A pipe has no size, and a file that grew past it no share.
      {__LINE__, 10, 0, 1, 150, 0, "10 rows, 0 refused, 10 rows/s"},
      {__LINE__, 10, 0, 1, 150, 100, "10 rows, 0 refused, 10 rows/s"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(progress_text(c.rows, c.refused, c.seconds, c.consumed, c.size), c.text);
  }
}

}  // namespace
}  // namespace taper
