// Runs a program with its standard input from a file and its output to
// /dev/null, and prints its peak resident memory in KiB, or -1 when it did
// not exit with status 0. A test forks this small program, and it forks the
// one measured: a child's peak starts from what its parent held when it
// forked, which for a test may be far more than the program measured.
//   peak_memory INPUT PROGRAM [ARG]...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak_memory INPUT PROGRAM [ARG]...\n");
    return 2;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(argv[1], O_RDONLY), null = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  const bool ran = ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::printf("%ld\n", ran ? usage.ru_maxrss : -1L);
  return 0;
}
