// Transcripts of the real program: replies in, every byte out, exit status.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "taper/tests/run_program.hpp"

namespace {

using taper::testing::Outcome;

Outcome run_taper(const std::string& replies, const std::string& streams = "") {
  return taper::testing::run_program(TAPER_PATH, replies, streams);
}

// Piped replies are not echoed: the four prompts share one line, which the
// half-angle line's leading line end closes.
const std::string kHead =
    "\nMEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n"
    "Diameter of small sphere [0.5] ? Depth to top of small sphere [2] ? "
    "Diameter of large sphere [0.75] ? Depth to top of large sphere [1] ? ";

TEST(TaperDialogue, PipedReplies) {
  struct Case {
    int line;
    const char* replies;
    const char* results;
  };
  const Case kCases[] = {
      {__LINE__, "",  // end of input: every prompt keeps its default
       "Taper half angle = 8.2132 deg = 0.1429 in/in\nTaper included angle = 16.4264 deg = 0.2857 in/in\n"},
      {__LINE__, "\n\n\n\n",
       "Taper half angle = 8.2132 deg = 0.1429 in/in\nTaper included angle = 16.4264 deg = 0.2857 in/in\n"},
      {__LINE__, "\n1\n\n2\n",  // the large sphere deeper
       "Taper half angle = -6.3794 deg = -0.1111 in/in\nTaper included angle = -12.7587 deg = -0.2222 in/in\n"},
      {__LINE__, "0.5\n1.5\n2.5\n0\n",  // ratio 2: the angle clamps, the ratio does not
       "Taper half angle = 90.0000 deg = 2.0000 in/in\nTaper included angle = 180.0000 deg = 4.0000 in/in\n"},
      {__LINE__, "0.5\n0\n2.5\n0\n",  // ratio exactly -1
       "Taper half angle = -90.0000 deg = -1.0000 in/in\nTaper included angle = -180.0000 deg = -2.0000 in/in\n"},
      {__LINE__, "0.75\n2\n0.75\n1\n",  // equal diameters
       "Taper half angle = 0.0000 deg = 0.0000 in/in\nTaper included angle = 0.0000 deg = 0.0000 in/in\n"},
      {__LINE__, "0.75\n1\n0.75\n2\n",  // a negative zero prints without its sign
       "Taper half angle = 0.0000 deg = 0.0000 in/in\nTaper included angle = 0.0000 deg = 0.0000 in/in\n"},
      {__LINE__, "0.5 junk\n2,5\r\n \n1",  // prefixes, a CR line end, a last line without its end
       "Taper half angle = 8.2132 deg = 0.1429 in/in\nTaper included angle = 16.4264 deg = 0.2857 in/in\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Outcome run = run_taper(c.replies);
    EXPECT_EQ(run.out, kHead + "\n" + c.results);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

// A literal's bytes, NULs included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// Replies no person types: each prompt still reads one line and takes what
// its number prefix gives, or the default.
TEST(TaperDialogue, HostileReplies) {
  struct Case {
    int line;
    std::string replies;
    const char* results;
  };
  const Case kCases[] = {
      {__LINE__, std::string(1000000, 'x') + "\n1.8\n",  // a 1 MB line is one reply
       "Taper half angle = 10.6719 deg = 0.1852 in/in\nTaper included angle = 21.3439 deg = 0.3704 in/in\n"},
      {__LINE__, bytes("0.6\0junk\n"),  // a NUL ends the number
       "Taper half angle = 4.6507 deg = 0.0811 in/in\nTaper included angle = 9.3014 deg = 0.1622 in/in\n"},
      {__LINE__,
       bytes("\xff\xfe\x80\n0.6\r\n\0"
             "1\n1"),  // binary bytes, CRLF, a NUL first
       "Taper half angle = -13.7741 deg = -0.2381 in/in\nTaper included angle = -27.5483 deg = -0.4762 in/in\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Outcome run = run_taper(c.replies);
    EXPECT_EQ(run.out, kHead + "\n" + c.results);
    EXPECT_EQ(run.status, 0);
  }
}

// The program ends, by SIGPIPE or with status 1, when its reader has gone.
TEST(TaperDialogue, EndsWhenTheReaderGoesAway) {
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  // The reader is gone before taper starts, so that its first write always
  // meets a closed pipe: closed after the fork, a quick run could write its
  // whole transcript into the pipe's buffer first and end with 0.
  ::close(output[0]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(output[1], 1);
    ::execl("/bin/sh", "sh", "-c", "exec \"$0\" </dev/null 2>/dev/null", TAPER_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(output[1]);
  int status = 0;
  for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++waited) {
    ASSERT_LT(waited, 1000) << "taper still runs after 10 s";
    ::usleep(10000);
  }
  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) || (WIFEXITED(status) && WEXITSTATUS(status) == 1));
}

// Readings whose ratios plain double arithmetic prints one digit off.
// (valgrind emulates long double with 64 bits, so its memcheck run leaves
// this test out.)
TEST(TaperDialogue, ExtendedPrecision) {
  struct Case {
    int line;
    const char* replies;
    const char* results;
  };
  const Case kCases[] = {
      // Double arithmetic prints -0.1733 here.
      {__LINE__, "9.5465\n72.872\n2.6125\n36.339\n",
       "\nTaper half angle = -4.9724 deg = -0.0867 in/in\nTaper included angle = -9.9447 deg = -0.1734 in/in\n"},
      // (0.3965 - 2.054) / -20.4 is 0.08125 in decimals: the readings' exact
      // binary quotient is 0.08125000000000000278, above the tie, so the
      // ratio is 0.0813; R - r rounded to a double first gives
      // 0.08124999999999999 and 0.0812.
      {__LINE__, "4.1080\n33.1122\n0.7930\n55.1697\n",
       "\nTaper half angle = 4.6604 deg = 0.0813 in/in\nTaper included angle = 9.3208 deg = 0.1625 in/in\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Outcome run = run_taper(c.replies);
    EXPECT_EQ(run.out, kHead + c.results);
    EXPECT_EQ(run.status, 0);
  }
}

TEST(TaperDialogue, UnreadableInputKeepsTheDefaults) {
  const std::string results =
      "\nTaper half angle = 8.2132 deg = 0.1429 in/in\nTaper included angle = 16.4264 deg = 0.2857 in/in\n";
  for (const char* streams : {"<&-", "</", "</dev/null"}) {  // closed, a directory, empty
    SCOPED_TRACE(streams);
    const Outcome run = run_taper("", streams);
    EXPECT_EQ(run.out, kHead + results);
    EXPECT_EQ(run.status, 0);
  }
}

TEST(TaperDialogue, NoFiniteResultWritesNoResultLines) {
  struct Case {
    int line;
    const char* replies;
    const char* err;
  };
  const Case kCases[] = {
      {__LINE__, "0.5\n2\n0.5\n2\n", "taper: the two sphere centres lie at the same depth; no taper can be computed\n"},
      {__LINE__, "1e999\n", "taper: an input is not a finite number; no taper can be computed\n"},
      {__LINE__, "\n1e308\n\n-1e308\n",
       "taper: the distance between the sphere centres is beyond the range of numbers; no taper can be computed\n"},
      {__LINE__, "0\n1e-310\n2\n-1\n",  // L is 1e-310: s overflows
       "taper: the taper ratio is beyond the range of numbers; no taper can be computed\n"},
      {__LINE__, "0\n1e-308\n2\n-1\n",  // s is 1e308: only 2 s overflows
       "taper: the taper ratio is beyond the range of numbers; no taper can be computed\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Outcome run = run_taper(c.replies);
    EXPECT_EQ(run.out, kHead);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
  }
}

// Both failures are told: the readings' and the write's. The write failed
// at the first prompt's flush, before the reason of a later write could be
// kept, so the message gives no system reason.
TEST(TaperDialogue, NoFiniteResultAndNowhereToWrite) {
  const Outcome run = run_taper("1e999\n", ">/dev/full");
  EXPECT_EQ(run.err,
            "taper: an input is not a finite number; no taper can be computed\n"
            "taper: write error: standard output could not be written\n");
  EXPECT_EQ(run.status, 1);
}

// At a terminal, end of input typed at one prompt (Ctrl-D) keeps that
// prompt's default, and the next prompt reads again: its reply 1.7 counts
// (the defaults alone give 8.2132 deg).
TEST(TaperDialogue, EndOfInputAtATerminalEndsOneReplyOnly) {
  const Outcome run = taper::testing::run_at_terminal(TAPER_PATH, {},
                                                      "\x04"
                                                      "1.7\n\n\n");
  EXPECT_NE(run.out.find("Taper half angle = 12.5559 deg = 0.2174 in/in\r\n"
                         "Taper included angle = 25.1117 deg = 0.4348 in/in\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.status, 0);
}

TEST(TaperDialogue, WriteErrorsFailTheRun) {
  struct Case {
    const char* streams;
    const char* err;
  };
  for (const Case& c : {Case{">/dev/full", "taper: write error: No space left on device\n"},
                        Case{">&-", "taper: write error: Bad file descriptor\n"}}) {
    SCOPED_TRACE(c.streams);
    const Outcome run = run_taper("", c.streams);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
  }
}

// A driver that answers each prompt only once it has seen it: a prompt left
// in a buffer would make this wait for ever, so each read has a deadline.
TEST(TaperDialogue, EachPromptIsVisibleBeforeItsReplyIsRead) {
  int to_taper[2], from_taper[2];
  ASSERT_EQ(::pipe(to_taper), 0);
  ASSERT_EQ(::pipe(from_taper), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_taper[0], 0);
    ::dup2(from_taper[1], 1);
    ::close(to_taper[1]);
    ::close(from_taper[0]);
    ::execl(TAPER_PATH, TAPER_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(to_taper[0]);
  ::close(from_taper[1]);

  std::string seen;
  auto await = [&](const std::string& text) {
    while (seen.find(text) == std::string::npos) {
      pollfd ready{from_taper[0], POLLIN, 0};
      if (::poll(&ready, 1, 10000) != 1) return false;
      char chunk[256];
      const ssize_t n = ::read(from_taper[0], chunk, sizeof chunk);
      if (n <= 0) return false;
      seen.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  };
  const char* kPrompts[] = {"Diameter of small sphere [0.5] ? ", "Depth to top of small sphere [2] ? ",
                            "Diameter of large sphere [0.75] ? ", "Depth to top of large sphere [1] ? "};
  const char* kReplies[] = {"\n", "1\n", "\n", "2\n"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(await(kPrompts[i])) << "no prompt after: " << seen;
    ASSERT_EQ(::write(to_taper[1], kReplies[i], std::char_traits<char>::length(kReplies[i])),
              static_cast<ssize_t>(std::char_traits<char>::length(kReplies[i])));
  }
  EXPECT_TRUE(await("Taper included angle = -12.7587 deg = -0.2222 in/in\n")) << seen;
  ::close(to_taper[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(from_taper[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
