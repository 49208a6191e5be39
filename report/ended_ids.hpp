// The ids of a batch's groups that have ended, so that an id seen again
// after its group can be told, in a bounded memory.
#ifndef REPORT_ENDED_IDS_HPP
#define REPORT_ENDED_IDS_HPP

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace taper {

// Each id is kept as a 64-bit hash of its text, with the line of its first
// group, in an open-addressing table of 16 bytes a slot that grows up to
// `max_slots` (16 MiB by default) and holds at most three quarters of them
// (786,432 ids): a batch's memory stays bounded whatever its length and its
// ids' lengths. Two ids of one hash would be taken for one; among a
// million ids that happens once in some 30 million files.
class EndedIds {
 public:
  static constexpr std::size_t kMaxSlots = std::size_t{1} << 20;

  explicit EndedIds(std::size_t max_slots = kMaxSlots) : max_slots_(max_slots) {}

  enum class Added {
    kept,   // remembered, with the line of its group's first row
    known,  // an earlier group of it is remembered already, with its line
    full,   // not remembered: the table is full
  };
  Added add(std::string_view id, std::size_t line);

  // The line where the first group of `id` began, the first time it is
  // asked after that group ended; nothing for an id not remembered or
  // already asked for.
  std::optional<std::size_t> seen_again(std::string_view id);

  // Brings the slot of `id` toward the cache, for a lookup of it soon.
  void prefetch(std::string_view id) const;

  // The most ids the table holds.
  std::size_t capacity() const { return max_slots_ / 4 * 3; }

 private:
  struct Slot {
    std::uint64_t hash;  // 0: a free slot
    std::uint64_t line;  // the top bit: asked already
  };
  static constexpr std::uint64_t kAsked = std::uint64_t{1} << 63;

  Slot& slot_of(std::uint64_t hash);  // the slot that holds `hash`, or the free one where it goes
  bool grow();                        // false when the table may not grow

  std::vector<Slot> slots_;  // a power of two of them
  std::size_t count_ = 0;
  const std::size_t max_slots_;
};

}  // namespace taper

#endif  // REPORT_ENDED_IDS_HPP
