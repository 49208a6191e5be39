// One line of progress on a long batch, rewritten in place at a terminal.
#ifndef REPORT_PROGRESS_HPP
#define REPORT_PROGRESS_HPP

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace taper {

// The progress line's text: rows done and refused, the rate, and when the
// file's size is known the share done and the time left.
// "12,345 rows, 2 refused, 410,000 rows/s, 45% done, 3 s left"
std::string progress_text(std::uint64_t rows, std::uint64_t refused, double seconds, std::uint64_t consumed,
                          std::uint64_t size);

// When the line shows and what the terminal is sent for it: nothing until
// the batch has run for more than a second, then the line, rewritten at
// most ten times a second, and what takes it away before any other text.
// Times are seconds on one steady clock, given by the caller.
class ProgressLine {
 public:
  // `start`: when the batch began; `size`: the file's size in bytes, 0
  // when it is not a regular file.
  ProgressLine(double start, std::uint64_t size) : start_(start), size_(size) {}

  // What to send at time `now`: the line, over the one before it, or
  // nothing when it is too early or too soon again.
  std::string update(double now, std::uint64_t rows, std::uint64_t refused, std::uint64_t consumed);
  // What takes the line away, or nothing when none is shown.
  std::string clear();

 private:
  double start_;
  std::uint64_t size_;
  std::optional<double> written_at_;  // when the line was last sent
  bool shown_ = false;
};

// Seconds on the system's steady clock.
double steady_seconds();

// The line on a terminal: on `fd` only when it is one, and never with
// `enabled` false. The clock is read every 256 rows, since the batch itself
// is the hot path.
class Progress {
 public:
  Progress(bool enabled, std::uint64_t size, int fd = STDERR_FILENO, std::function<double()> clock = steady_seconds);
  ~Progress() { clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void update(std::uint64_t rows, std::uint64_t refused, std::uint64_t consumed);
  // Takes the line away, before anything else is written to the terminal.
  void clear();

 private:
  void send(const std::string& text) const;

  int fd_;
  bool enabled_;
  std::function<double()> clock_;
  ProgressLine line_;
  unsigned calls_ = 0;
};

}  // namespace taper

#endif  // REPORT_PROGRESS_HPP
