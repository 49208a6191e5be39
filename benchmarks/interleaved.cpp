// Runs commands in turn, RUNS rounds of each in one order, each with its
// standard input from the file INPUT and its output to /dev/null, and
// prints for each its name, the median wall time with the fastest and the
// slowest, and the median peak resident memory, one line each:
//   NAME MEDIAN_S MIN_S MAX_S PEAK_KIB
// A command is its name and its words, the commands parted by "--".
//   interleaved RUNS INPUT NAME PROGRAM [ARG]... [-- NAME PROGRAM [ARG]...]...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Command {
  const char* name;
  std::vector<char*> argv;
  std::vector<double> seconds;
  std::vector<long> peaks;
};

void run_once(Command& c, const char* input) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(input, O_RDONLY), null = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);  // the batch's messages
    ::execv(c.argv[0], c.argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // A batch's own statuses: 1 refused rows, 3 and 4 verdicts.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 2) {
    std::fprintf(stderr, "interleaved: %s failed\n", c.name);
    std::exit(1);
  }
  c.seconds.push_back(elapsed.count());
  c.peaks.push_back(usage.ru_maxrss);
}

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: interleaved RUNS INPUT NAME PROGRAM [ARG]... [-- NAME PROGRAM [ARG]...]...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const char* input = argv[2];
  std::vector<Command> commands;
  for (int i = 3; i < argc; ++i) {
    Command c{argv[i++], {}, {}, {}};
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) c.argv.push_back(argv[i]);
    c.argv.push_back(nullptr);
    commands.push_back(std::move(c));
  }
  for (int run = 0; run < runs; ++run) {
    for (Command& c : commands) run_once(c, input);
  }
  for (const Command& c : commands) {
    std::printf("%s %.4f %.4f %.4f %ld\n", c.name, median(c.seconds),
                *std::min_element(c.seconds.begin(), c.seconds.end()),
                *std::max_element(c.seconds.begin(), c.seconds.end()), median(c.peaks));
  }
  return 0;
}
