#include "report/ended_ids.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace taper {
namespace {

// Ids added as their groups end and asked for as groups begin, in a table
// of eight slots, which holds six: each is told once, at its first group's
// line, and a full table keeps no new id but still tells the ones it holds.
TEST(EndedIds, EachToldOnceWithinItsRoom) {
  EndedIds ids(8);
  ASSERT_EQ(ids.capacity(), 6u);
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
      {__LINE__, 'a', "C", 6, A::kept, std::nullopt},
      {__LINE__, 'a', "D", 7, A::kept, std::nullopt},
      {__LINE__, 'a', "E", 8, A::kept, std::nullopt},  // the sixth
      {__LINE__, 'a', "F", 9, A::full, std::nullopt},
      {__LINE__, 'a', "C", 10, A::known, std::nullopt},  // a full table still knows its ids
      {__LINE__, 's', "E", 0, A::kept, 8},
      {__LINE__, 's', "F", 0, A::kept, std::nullopt},
      {__LINE__, 's', "a1", 0, A::kept, std::nullopt},  // letter case counts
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

// The table grows past its first size, and every id stays where it can be
// found; ids of any bytes, NUL among them, are told apart.
TEST(EndedIds, GrowsAndKeepsEveryId) {
  EndedIds ids;
  const auto id = [](std::size_t i) {
    std::string text = std::to_string(i);
    text.insert(text.begin(), 'b');
    return text;
  };
  for (std::size_t i = 0; i < 5000; ++i) ASSERT_EQ(ids.add(id(i), i + 2), EndedIds::Added::kept);
  for (std::size_t i = 0; i < 5000; i += 7) EXPECT_EQ(ids.seen_again(id(i)), i + 2) << i;
  const std::string with_nul("A\0B", 3);
  EXPECT_EQ(ids.add(with_nul, 9), EndedIds::Added::kept);
  EXPECT_EQ(ids.seen_again("A"), std::nullopt);
  EXPECT_EQ(ids.seen_again(with_nul), 9u);
  EXPECT_EQ(EndedIds().capacity(), 786432u);
}

}  // namespace
}  // namespace taper
