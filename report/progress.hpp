// One line of progress on a long batch, rewritten in place at a terminal.
#ifndef REPORT_PROGRESS_HPP
#define REPORT_PROGRESS_HPP

#include <cstdint>
#include <string>

namespace taper {

// The progress line's text: rows done and refused, the rate, and when the
// file's size is known the share done and the time left.
// "12,345 rows, 2 refused, 410,000 rows/s, 45% done, 3 s left"
std::string progress_text(std::uint64_t rows, std::uint64_t refused, double seconds, std::uint64_t consumed,
                          std::uint64_t size);

// Shows the line on standard error when it is a terminal, once the batch
// has run for more than a second, at most ten times a second; never into a
// pipe or a file.
class Progress {
 public:
  // `size`: the batch file's size in bytes, 0 when it is not a regular file.
  Progress(bool enabled, std::uint64_t size);
  ~Progress() { clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void update(std::uint64_t rows, std::uint64_t refused, std::uint64_t consumed);
  // Takes the line away, before anything else is written to the terminal.
  void clear();

 private:
  bool enabled_;
  std::uint64_t size_;
  double start_;
  double shown_at_ = 0;  // when the line was last written, 0 before
  bool shown_ = false;
  unsigned calls_ = 0;
};

}  // namespace taper

#endif  // REPORT_PROGRESS_HPP
