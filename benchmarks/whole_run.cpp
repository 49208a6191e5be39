// Runs each program many times, interleaved, with standard input from
// /dev/null and output to /dev/null, and prints for each the median wall
// time and the peak resident memory; the first program is the floor, and
// every other one is also given as a ratio to it.
//   whole_run RUNS FLOOR PROGRAM...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Sample {
  double seconds;
  long peak_kib;
};

Sample run_once(const char* program) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_in = ::open("/dev/null", O_RDONLY), null_out = ::open("/dev/null", O_WRONLY);
    ::dup2(null_in, 0);
    ::dup2(null_out, 1);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "whole_run: %s failed\n", program);
    std::exit(1);
  }
  return {elapsed.count(), usage.ru_maxrss};
}

template <typename T>
T median(std::vector<T> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: whole_run RUNS FLOOR PROGRAM...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int programs = argc - 2;
  std::vector<std::vector<double>> seconds(static_cast<std::size_t>(programs));
  std::vector<std::vector<long>> peaks(static_cast<std::size_t>(programs));
  for (int run = 0; run < runs; ++run) {
    for (int p = 0; p < programs; ++p) {
      const Sample s = run_once(argv[2 + p]);
      seconds[static_cast<std::size_t>(p)].push_back(s.seconds);
      peaks[static_cast<std::size_t>(p)].push_back(s.peak_kib);
    }
  }
  const double floor_time = median(seconds[0]);
  const long floor_peak = median(peaks[0]);
  for (int p = 0; p < programs; ++p) {
    const double t = median(seconds[static_cast<std::size_t>(p)]);
    const long peak = median(peaks[static_cast<std::size_t>(p)]);
    std::printf("%-40s median %7.1f us  peak %6ld KiB  time x%.2f  memory x%.2f\n", argv[2 + p], t * 1e6, peak,
                t / floor_time, static_cast<double>(peak) / static_cast<double>(floor_peak));
  }
  return 0;
}
