/*
 * Turns a batch's running counts into a status line and sends it to a terminal. Progress thins out
 * the calls and reads the clock, ProgressLine decides whether a line is due, and progress_text
 * words it. An empty string travels back through them as nothing to send.
 */
#include "report/progress.hpp"

#include <cmath>
#include <ctime>
#include <utility>

namespace taper {

namespace {

// A count with commas between its groups of three digits.
std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: 1234567 gets one before the 2 and one
    // before the 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

constexpr const char* kErase = "\r\x1b[K";  // to the line's start, and clear it

}  // namespace

std::string progress_text(std::uint64_t rows, std::uint64_t refused, double seconds, std::uint64_t consumed,
                          std::uint64_t size) {
  const double rate = seconds > 0 ? static_cast<double>(rows) / seconds : 0;
  std::string text = grouped(rows) + " rows, " + grouped(refused) + " refused, " +
                     grouped(static_cast<std::uint64_t>(std::lround(rate))) + " rows/s";
  if (size > 0 && consumed <= size) {
    const double share = static_cast<double>(consumed) / static_cast<double>(size);
    text += ", " + std::to_string(static_cast<int>(share * 100)) + "% done";
    // Nothing consumed yet would divide by zero. A quarter done after 30 s gives 30 / 0.25 - 30 =
    // 90 s left.
    if (share > 0) {
      text += ", " + std::to_string(std::lround(seconds / share - seconds)) + " s left";
    }
  }
  return text;
}

std::string ProgressLine::update(double now, std::uint64_t rows, std::uint64_t refused, std::uint64_t consumed) {
  if (now - start_ <= 1 || (written_at_ && now - *written_at_ < 0.1)) return "";
  written_at_ = now;
  shown_ = true;
  return kErase + std::string("taper-report: ") + progress_text(rows, refused, now - start_, consumed, size_);
}

std::string ProgressLine::clear() {
  if (!shown_) return "";
  // written_at_ stays, so a cleared line still waits out its tenth of a second before it returns.
  shown_ = false;
  return kErase;
}

double steady_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// line_ takes its start from clock_, so clock_ must stay declared before it, and enabled_ before
// both.
Progress::Progress(bool enabled, std::uint64_t size, int fd, std::function<double()> clock)
    : fd_(fd), enabled_(enabled && ::isatty(fd) == 1), clock_(std::move(clock)), line_(enabled_ ? clock_() : 0, size) {}

void Progress::update(std::uint64_t rows, std::uint64_t refused, std::uint64_t consumed) {
  if (!enabled_ || ++calls_ % 256 != 0) return;
  send(line_.update(clock_(), rows, refused, consumed));
}

void Progress::clear() { send(line_.clear()); }

void Progress::send(const std::string& text) const {
  if (text.empty()) return;
  // A failed or short write is ignored, so it costs the run nothing but the line.
  [[maybe_unused]] const ssize_t written = ::write(fd_, text.data(), text.size());
}

}  // namespace taper
