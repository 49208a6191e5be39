// The ids of a batch's groups that have ended, so that an id seen again
// after its group can be told, within a bounded memory.
#ifndef REPORT_ENDED_IDS_HPP
#define REPORT_ENDED_IDS_HPP

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace taper {

class EndedIds {
 public:
  // Room for some 100,000 ids of a few characters: a batch's memory stays
  // bounded, whatever the length of its file.
  static constexpr std::size_t kBudget = 8 << 20;
  // What one id costs: its text and the hash table's node and bucket.
  static constexpr std::size_t kCostPerId = 64;

  explicit EndedIds(std::size_t budget = kBudget) : budget_(budget) {}

  enum class Added {
    kept,   // remembered, with the line of its group's first row
    known,  // an earlier group of it is remembered already, with its line
    full,   // no room for it: the budget is spent
  };
  Added add(std::string_view id, std::size_t line);

  // The line where the first group of `id` began, the first time it is
  // asked after that group ended; nothing for an id never seen or already
  // asked for.
  std::optional<std::size_t> seen_again(std::string_view id);

 private:
  struct Hash {
    using is_transparent = void;  // looked up by a view, without a copy
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
  };
  struct Ended {
    std::size_t line;
    bool asked;
  };
  std::unordered_map<std::string, Ended, Hash, std::equal_to<>> ended_;
  const std::size_t budget_;
  std::size_t spent_ = 0;
};

}  // namespace taper

#endif  // REPORT_ENDED_IDS_HPP
