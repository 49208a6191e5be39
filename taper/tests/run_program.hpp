// Runs one of the measuring programs as a user would, and keeps every byte
// it wrote and its exit status.
#ifndef TAPER_TESTS_RUN_PROGRAM_HPP
#define TAPER_TESTS_RUN_PROGRAM_HPP

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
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
  return run;
}

// Runs `program` with `args` at a pseudo-terminal, types `typed` into it and
// keeps everything the terminal showed (its echo of the typing included,
// with line ends as CR LF). A program still running after 10 seconds is
// killed.
inline Outcome run_at_terminal(const char* program, const std::vector<std::string>& args, const std::string& typed) {
  int terminal;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program, argv.data());
    ::_exit(127);
  }
  Outcome run{"", "", -1};
  if (pid < 0) return run;
  // Canonical mode hands the program one line per read, however fast the
  // lines are typed.
  EXPECT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  for (;;) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) {
      ::kill(pid, SIGKILL);
      ADD_FAILURE() << "no output for 10 seconds";
      break;
    }
    char chunk[4096];
    const ssize_t got = ::read(terminal, chunk, sizeof chunk);
    if (got <= 0) break;  // EIO once the program has closed the terminal
    run.out.append(chunk, static_cast<std::size_t>(got));
  }
  int status;
  ::waitpid(pid, &status, 0);
  ::close(terminal);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace taper::testing

#endif  // TAPER_TESTS_RUN_PROGRAM_HPP
