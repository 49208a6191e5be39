// Runs one of the measuring programs as a user would, and keeps every byte
// it wrote and its exit status.
#ifndef TAPER_TESTS_RUN_PROGRAM_HPP
#define TAPER_TESTS_RUN_PROGRAM_HPP

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace taper::testing

#endif  // TAPER_TESTS_RUN_PROGRAM_HPP
