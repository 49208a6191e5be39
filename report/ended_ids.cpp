/*
 * Open addressing with linear probing, keyed by the hash alone. Adding looks for the hash first
 * and grows the table only for a new one; a lookup marks the slot it finds and answers once. No
 * slot is ever freed, so a probe may stop at the first free one.
 */
#include "report/ended_ids.hpp"

#include <algorithm>
#include <functional>

namespace taper {

namespace {

std::uint64_t hash_of(std::string_view id) {
  const std::uint64_t hash = std::hash<std::string_view>{}(id);
  return hash != 0 ? hash : 1;  // 0 marks a free slot
}

}  // namespace

// Needs a table with at least one slot, or the mask wraps round. In 1024 slots, hash 2047 starts
// at slot 1023 and goes on to 0.
EndedIds::Slot& EndedIds::slot_of(std::uint64_t hash) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots_[i].hash == hash || slots_[i].hash == 0) return slots_[i];
  }
}

bool EndedIds::grow() {
  const std::size_t size = slots_.empty() ? std::min<std::size_t>(1024, max_slots_) : 2 * slots_.size();
  if (size > max_slots_) return false;
  std::vector<Slot> old(size, Slot{0, 0});
  old.swap(slots_);
  // A wider mask changes where a hash starts, so each is placed anew.
  for (const Slot& s : old) {
    if (s.hash != 0) slot_of(s.hash) = s;
  }
  return true;
}

EndedIds::Added EndedIds::add(std::string_view id, std::size_t line) {
  const std::uint64_t hash = hash_of(id);
  if (!slots_.empty() && slot_of(hash).hash == hash) return Added::known;
  // At most three quarters full, so that a probe ends soon.
  if (4 * (count_ + 1) > 3 * slots_.size() && !grow()) return Added::full;
  // Probed again, since growing moves the slots.
  slot_of(hash) = {hash, line};
  ++count_;
  return Added::kept;
}

void EndedIds::prefetch(std::string_view id) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash_of(id) & (slots_.size() - 1)]);
}

std::optional<std::size_t> EndedIds::seen_again(std::string_view id) {
  if (slots_.empty()) return std::nullopt;
  const std::uint64_t hash = hash_of(id);
  Slot& s = slot_of(hash);
  if (s.hash != hash || (s.line & kAsked) != 0) return std::nullopt;
  s.line |= kAsked;
  return static_cast<std::size_t>(s.line & ~kAsked);
}

}  // namespace taper
