// Runs one of the measuring programs as a user would, and keeps every byte
// it wrote and its exit status.
#ifndef TAPER_TESTS_RUN_PROGRAM_HPP
#define TAPER_TESTS_RUN_PROGRAM_HPP

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace taper::testing {

struct Outcome {
  std::string out;
  std::string err;
  int status;  // -1 when a signal ended the program
};

// Runs `program` with its standard input from `replies` and the shell
// redirections in `streams` (which may replace that input).
inline Outcome run_program(const char* program, const std::string& replies, const std::string& streams = "") {
  // Each test runs in a process of its own, possibly beside the others.
  const std::string stem = ::testing::TempDir() + "taper-" + std::to_string(::getpid());
  const std::string in = stem + ".in", err = stem + ".err";
  std::ofstream(in, std::ios::binary) << replies;
  const std::string command = std::string("'") + program + "' <'" + in + "' 2>'" + err + "' " + streams;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  Outcome run;
  for (int c; (c = std::getc(pipe)) != EOF;) run.out += static_cast<char>(c);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream written(err, std::ios::binary);
  std::stringstream text;
  text << written.rdbuf();
  run.err = text.str();
  written.close();
  std::remove(in.c_str());
  std::remove(err.c_str());
  return run;
}

// A program running at a pseudo-terminal (TERM=xterm), typed at as a user
// types: keys sent once the text awaited has been shown. Everything the
// terminal showed is kept, its echo of the typing included, with line ends
// as CR LF. A program still running after 10 seconds without output is
// killed.
class Terminal {
 public:
  Terminal(const char* program, const std::vector<std::string>& args) {
    pid_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm", 1);
      std::vector<char*> argv{const_cast<char*>(program)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program, argv.data());
      ::_exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0 && !finished_) finish();
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads until `text` stands in what was shown after the last text
  // awaited; false when it does not come.
  bool wait_for(const std::string& text) {
    for (;;) {
      const std::size_t found = shown_.find(text, awaited_);
      if (found != std::string::npos) {
        awaited_ = found + text.size();
        return true;
      }
      if (!read_more()) return false;
    }
  }
  // Waits until the program has put the terminal out of line mode, as a line
  // editor does once it reads; false when it does not within 10 seconds.
  bool wait_for_editor() {
    for (int tries = 0; tries < 10000; ++tries) {
      termios modes{};
      if (::tcgetattr(terminal_, &modes) == 0 && (modes.c_lflag & ICANON) == 0) return true;
      ::usleep(1000);
    }
    return false;
  }
  void type(const std::string& keys) {
    EXPECT_EQ(::write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Reads to the end and returns all that was shown and the exit status.
  Outcome finish() {
    while (read_more()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(terminal_);
    finished_ = true;
    return {shown_, "", WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }

 private:
  bool read_more() {
    pollfd ready{terminal_, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) {
      ::kill(pid_, SIGKILL);
      ADD_FAILURE() << "no output for 10 seconds after:\n" << shown_;
      return false;
    }
    char chunk[4096];
    const ssize_t got = ::read(terminal_, chunk, sizeof chunk);
    if (got <= 0) return false;  // EIO once the program has closed the terminal
    shown_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
  int terminal_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
  std::size_t awaited_ = 0;
  bool finished_ = false;
};

// Runs `program` with `args` at a pseudo-terminal and types `typed` into it
// at once, before it asks.
inline Outcome run_at_terminal(const char* program, const std::vector<std::string>& args, const std::string& typed) {
  Terminal terminal(program, args);
  terminal.type(typed);
  return terminal.finish();
}

}  // namespace taper::testing

#endif  // TAPER_TESTS_RUN_PROGRAM_HPP
