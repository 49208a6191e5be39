#include "report/ended_ids.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace taper {
namespace {

// Ids added as their groups end and asked for as groups begin, in a
// budget of three two-letter ids: each is told once, at its first group's
// line, and once the budget is spent no id is kept, however short.
TEST(EndedIds, EachToldOnceWithinItsBudget) {
  EndedIds ids(3 * (EndedIds::kCostPerId + 2));
  struct Step {
    int line;
    char what;  // 'a' add, 's' seen again?
    const char* id;
    std::size_t at;  // the group's line, for an add
    EndedIds::Added added;
    std::optional<std::size_t> seen;
  };
  using A = EndedIds::Added;
  const Step kSteps[] = {
      {__LINE__, 's', "A1", 0, A::kept, std::nullopt},  // never seen
      {__LINE__, 'a', "A1", 2, A::kept, std::nullopt},
      {__LINE__, 'a', "A2", 3, A::kept, std::nullopt},
      {__LINE__, 's', "A1", 0, A::kept, 2},
      {__LINE__, 'a', "A1", 4, A::known, std::nullopt},  // the first group's line stays
      {__LINE__, 's', "A1", 0, A::kept, std::nullopt},   // told once only
      {__LINE__, 's', "A2", 0, A::kept, 3},
      {__LINE__, 'a', "B", 5, A::kept, std::nullopt},
      {__LINE__, 'a', "C12", 6, A::full, std::nullopt},  // 64 + 3 bytes: no room
      {__LINE__, 'a', "D", 7, A::full, std::nullopt},    // and none after, not even for a shorter one
      {__LINE__, 's', "B", 0, A::kept, 5},
      {__LINE__, 's', "C12", 0, A::kept, std::nullopt},
      {__LINE__, 's', "a1", 0, A::kept, std::nullopt},   // letter case counts
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.line);
    if (s.what == 'a') {
      EXPECT_EQ(ids.add(s.id, s.at), s.added);
    } else {
      EXPECT_EQ(ids.seen_again(s.id), s.seen);
    }
  }
}

// Ids of any bytes, NUL among them, are kept whole.
TEST(EndedIds, IdsOfAnyBytes) {
  EndedIds ids;
  const std::string with_nul("A\0B", 3);
  EXPECT_EQ(ids.add(with_nul, 9), EndedIds::Added::kept);
  EXPECT_EQ(ids.seen_again("A"), std::nullopt);
  EXPECT_EQ(ids.seen_again(with_nul), 9u);
}

}  // namespace
}  // namespace taper
