// The progress line: its text, from the counts and the time a test gives
// it, and when it shows, on a clock the test drives.
#include "report/progress.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdint>
#include <string>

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

// The line waits for the batch's first second, then is sent at most ten
// times a second, each time over the one before; clearing it sends the
// erase only while it is shown.
TEST(ProgressLine, AfterASecondAtMostTenTimesASecond) {
  const std::string erase = "\r\x1b[K", line = erase + "taper-report: 500 rows, 0 refused, ";
  ProgressLine progress(100.0, 0);
  struct Step {
    int line;
    double now;  // an update of 500 rows at this time, or a clear when negative
    std::string sent;
  };
  const Step kSteps[] = {
      {__LINE__, -1, ""},  // nothing shown yet: nothing to take away
      {__LINE__, 100.5, ""},
      {__LINE__, 101.0, ""},  // a second, not more
      {__LINE__, 101.0625, line + "471 rows/s"},
      {__LINE__, 101.125, ""},  // too soon again
      {__LINE__, 101.15625, ""},
      {__LINE__, 101.1875, line + "421 rows/s"},
      {__LINE__, -1, erase},  // before a message
      {__LINE__, -1, ""},
      {__LINE__, 101.25, ""},  // cleared, and still at most ten a second
      {__LINE__, 101.3125, line + "381 rows/s"},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(s.now < 0 ? progress.clear() : progress.update(s.now, 500, 0, 0), s.sent);
  }
}

// The line's figures count from the batch's start, its share from the
// file's size.
TEST(ProgressLine, TimedFromTheStart) {
  ProgressLine progress(50.0, 2000);
  EXPECT_EQ(progress.update(52.0, 3000, 7, 500),
            "\r\x1b[Ktaper-report: 3,000 rows, 7 refused, 1,500 rows/s, 25% done, 6 s left");
}

// Whatever reaches the descriptor, read without waiting.
std::string drain(int fd) {
  std::string got;
  char chunk[512];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<std::size_t>(n));
  return got;
}

// Progress sends the line to a terminal only, reads the clock every 256
// rows and takes the line away when it ends.
TEST(Progress, OnlyAtATerminal) {
  int master = -1, terminal = -1;
  ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  int pipe_ends[2];
  ASSERT_EQ(::pipe2(pipe_ends, O_NONBLOCK), 0);
  double now = 10;
  int clock_reads = 0;
  const auto clock = [&] {
    ++clock_reads;
    return now;
  };
  struct Case {
    int line;
    bool enabled;
    int fd, read_end;
    bool shown;
  };
  const Case kCases[] = {
      {__LINE__, true, terminal, master, true},
      {__LINE__, false, terminal, master, false},           // --quiet
      {__LINE__, true, pipe_ends[1], pipe_ends[0], false},  // standard error into a pipe or a file
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    now = 10;
    clock_reads = 0;
    {
      Progress progress(c.enabled, 0, c.fd, clock);
      now = 12;
      for (int row = 1; row < 256; ++row) progress.update(static_cast<std::uint64_t>(row), 0, 0);
      EXPECT_EQ(drain(c.read_end), "") << "not before the 256th row";
      progress.update(256, 0, 0);
      EXPECT_EQ(drain(c.read_end), c.shown ? "\r\x1b[Ktaper-report: 256 rows, 0 refused, 128 rows/s" : "");
      EXPECT_EQ(clock_reads, c.shown ? 2 : 0);  // at the start and at the 256th row
      now = 13;
      for (int row = 257; row <= 512; ++row) progress.update(static_cast<std::uint64_t>(row), 1, 0);
    }
    EXPECT_EQ(drain(c.read_end), c.shown ? "\r\x1b[Ktaper-report: 512 rows, 1 refused, 171 rows/s\r\x1b[K" : "");
  }
  for (const int fd : {master, terminal, pipe_ends[0], pipe_ends[1]}) ::close(fd);
}

}  // namespace
}  // namespace taper
