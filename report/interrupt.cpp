#include "report/interrupt.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <iterator>

namespace taper::interrupt {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A file to remove, and what to say about it. Filled before `used` is set,
// read only by the handler.
struct Pending {
  std::array<char, 4096> path;     // the longest path a system call takes
  std::array<char, 4608> message;  // "taper-report: '...' was not changed\n", the name cut at 60 bytes
  std::size_t message_size;
  volatile std::sig_atomic_t used;
};
Pending pending[3];  // --output, --svg, --summary
volatile std::sig_atomic_t prompt_fd = -1;

// Only async-signal-safe calls here: write, unlink, signal, raise, _exit.
void on_signal(int signal) {
  if (prompt_fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(prompt_fd, "\n", 1);
  }
  for (Pending& p : pending) {
    if (p.used == 0) continue;
    ::unlink(p.path.data());
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, p.message.data(), p.message_size);
  }
  if (signal == SIGINT) ::_exit(130);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

void arm() {
  static bool armed = false;
  if (armed) return;
  armed = true;
  struct sigaction action {};
  action.sa_handler = on_signal;
  action.sa_mask = handled_signals();  // one handler at a time
  for (const int s : kSignals) {
    struct sigaction before {};
    // A signal ignored from the start (nohup, a background job) stays ignored.
    if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

void end_prompt_on(int fd) { prompt_fd = fd; }

int remove_at_interrupt(std::string_view path, std::string_view message) {
  for (int slot = 0; slot < static_cast<int>(std::size(pending)); ++slot) {
    Pending& p = pending[slot];
    if (p.used != 0) continue;
    if (path.size() >= p.path.size() || message.size() > p.message.size()) return -1;
    std::memcpy(p.path.data(), path.data(), path.size());
    p.path[path.size()] = '\0';
    std::memcpy(p.message.data(), message.data(), message.size());
    p.message_size = message.size();
    std::atomic_signal_fence(std::memory_order_seq_cst);  // filled before it is used
    p.used = 1;
    return slot;
  }
  return -1;
}

void release(int slot) {
  if (slot >= 0 && slot < static_cast<int>(std::size(pending))) pending[slot].used = 0;
}

Hold::Hold() {
  const sigset_t set = handled_signals();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

Hold::~Hold() {
  const sigset_t set = handled_signals();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace taper::interrupt
