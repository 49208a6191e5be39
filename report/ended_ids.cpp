#include "report/ended_ids.hpp"

namespace taper {

EndedIds::Added EndedIds::add(std::string_view id, std::size_t line) {
  if (ended_.find(id) != ended_.end()) return Added::known;
  const std::size_t cost = kCostPerId + id.size();
  if (cost > budget_ - spent_) {
    spent_ = budget_;  // nothing more, even a shorter id, so that what is warned of does not depend on lengths
    return Added::full;
  }
  spent_ += cost;
  ended_.emplace(id, Ended{line, false});
  return Added::kept;
}

std::optional<std::size_t> EndedIds::seen_again(std::string_view id) {
  const auto earlier = ended_.find(id);
  if (earlier == ended_.end() || earlier->second.asked) return std::nullopt;
  earlier->second.asked = true;
  return earlier->second.line;
}

}  // namespace taper
