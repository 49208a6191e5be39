// What a run sets aside while a batch is read and takes back at its end,
// kept in a temporary file so that its memory does not grow with the batch
// (as sort(1) spills to TMPDIR): a record's lines and blocks, a chart's
// points, the bores' ids beside their values.
#ifndef REPORT_SPILL_HPP
#define REPORT_SPILL_HPP

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace taper {

class Spill {
 public:
  Spill() = default;
  ~Spill();
  Spill(const Spill&) = delete;
  Spill& operator=(const Spill&) = delete;

  // Sets text aside, after what was set aside before. The file is made at
  // the first byte, in $TMPDIR (else /tmp), and unlinked at once, so that
  // no run, ended however, leaves it behind. Where none can be made nothing
  // is kept, in memory neither, and failure() says why.
  void append(std::string_view text);
  void append(const void* bytes, std::size_t size) { append({static_cast<const char*>(bytes), size}); }

  bool empty() const { return size_ == 0; }

  // From the first byte on, after the last append: up to `most` bytes
  // appended to `out`; false when nothing is left.
  bool read(std::string& out, std::size_t most = kPiece);
  // Exactly `size` bytes into `bytes`; false at the end or on a failure.
  bool read(void* bytes, std::size_t size);
  // Reads again from the first byte.
  void rewind();

  // Why the text cannot be read back whole ("" while it can).
  const std::string& failure() const { return failure_; }

  // Some spill of the run has failed, which ends the run: asked after each
  // row, so that a batch stops at once rather than at its end.
  static bool any_failed() { return any_failed_.load(std::memory_order_relaxed); }

  // What a writer writes out of a spill at a time.
  static constexpr std::size_t kPiece = 64 * 1024;

 private:
  void open();
  bool start_reading();
  void fail(const char* what);

  std::FILE* file_ = nullptr;
  bool tried_ = false;    // a file was asked for
  bool reading_ = false;  // rewound: no more appends
  std::size_t size_ = 0, taken_ = 0;
  std::string failure_;
  static inline std::atomic<bool> any_failed_{false};
};

}  // namespace taper

#endif  // REPORT_SPILL_HPP
