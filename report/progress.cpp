#include "report/progress.hpp"

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace taper {

namespace {

double now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A count with commas between its groups of three digits.
std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void write_all(const std::string& text) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

std::string progress_text(std::uint64_t rows, std::uint64_t refused, double seconds, std::uint64_t consumed,
                          std::uint64_t size) {
  const double rate = seconds > 0 ? static_cast<double>(rows) / seconds : 0;
  std::string text = grouped(rows) + " rows, " + grouped(refused) + " refused, " +
                     grouped(static_cast<std::uint64_t>(rate + 0.5)) + " rows/s";
  if (size > 0 && consumed <= size) {
    const double share = static_cast<double>(consumed) / static_cast<double>(size);
    text += ", " + std::to_string(static_cast<int>(share * 100)) + "% done";
    if (share > 0) {
      text += ", " + std::to_string(static_cast<long>(seconds / share - seconds + 0.5)) + " s left";
    }
  }
  return text;
}

Progress::Progress(bool enabled, std::uint64_t size)
    : enabled_(enabled && ::isatty(STDERR_FILENO) == 1), size_(size), start_(enabled_ ? now() : 0) {}

void Progress::update(std::uint64_t rows, std::uint64_t refused, std::uint64_t consumed) {
  // The clock is read every 256 rows: the batch itself is the hot path.
  if (!enabled_ || ++calls_ % 256 != 0) return;
  const double t = now();
  if (t - start_ <= 1 || t - shown_at_ < 0.1) return;
  shown_at_ = t;
  shown_ = true;
  write_all("\r\x1b[Ktaper-report: " + progress_text(rows, refused, t - start_, consumed, size_));
}

void Progress::clear() {
  if (!shown_) return;
  shown_ = false;
  write_all("\r\x1b[K");
}

}  // namespace taper
