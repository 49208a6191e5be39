#include "report/figures/standard_tapers.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace taper {
namespace {

// The names a shop writes, each to the standard it names.
TEST(FindStandard, TheNamesAShopWrites) {
  struct Case {
    int line;
    const char* written;
    const char* standard;
  };
  const Case kCases[] = {
      {__LINE__, "Morse 2", "Morse 2"},
      {__LINE__, "MORSE 2", "Morse 2"},
      {__LINE__, "morse2", "Morse 2"},
      {__LINE__, "Morse-2", "Morse 2"},
      {__LINE__, "MT2", "Morse 2"},
      {__LINE__, "MT 2", "Morse 2"},
      {__LINE__, "mt-2", "Morse 2"},
      {__LINE__, "M.T.2", "Morse 2"},
      {__LINE__, "MT0", "Morse 0"},
      {__LINE__, "MT7", "Morse 7"},
      {__LINE__, "MT 4-1/2", "Morse 4-1/2"},
      {__LINE__, "SK40", "7:24 size 40"},
      {__LINE__, "ISO40", "7:24 size 40"},
      {__LINE__, "ISO 40", "7:24 size 40"},
      {__LINE__, "BT40", "7:24 size 40"},
      {__LINE__, "CAT40", "7:24 size 40"},
      {__LINE__, "CAT-40", "7:24 size 40"},
      {__LINE__, "NMTB40", "7:24 size 40"},
      {__LINE__, "SK30", "7:24 size 30"},
      {__LINE__, "BT 30", "7:24 size 30"},
      {__LINE__, "CAT50", "7:24 size 50"},
      {__LINE__, "NMTB 50", "7:24 size 50"},
      {__LINE__, "7:24 size 40", "7:24 size 40"},
      {__LINE__, "Metric 80", "Metric 80"},
      {__LINE__, "ME80", "Metric 80"},
      {__LINE__, "me 200", "Metric 200"},
      {__LINE__, "Metric 4", "Metric 4"},
      {__LINE__, "JT2", "Jacobs 2"},
      {__LINE__, "JT33", "Jacobs 33"},
      {__LINE__, "B&S 7", "Brown & Sharpe 7"},
      {__LINE__, "b&s7", "Brown & Sharpe 7"},
      {__LINE__, "Brown & Sharpe 7", "Brown & Sharpe 7"},
      {__LINE__, "NPT", "Pipe thread, NPT (1:16)"},
      {__LINE__, "npt", "Pipe thread, NPT (1:16)"},
      {__LINE__, "7:24", "Steep taper 7:24"},
      {__LINE__, "1:20", "Metric, ISO 296 (1:20)"},
      {__LINE__, "1:10", "HSK (1:10)"},
      {__LINE__, "HSK", "HSK (1:10)"},
      {__LINE__, "1:50", "Taper pin, metric (1:50)"},
      {__LINE__, "Jarno", "Jarno (1:20)"},
      {__LINE__, "Jarno 12", "Jarno 12"},
      {__LINE__, "jarno 2", "Jarno 2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const StandardTaper* found = find_standard(c.written);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, c.standard);
  }
  for (const char* unknown : {"Morse 9", "MT", "Jacobs 2 Short", "SK45", "1:21", "", "Morse 2x", "7:2 4 size 4"}) {
    EXPECT_EQ(find_standard(unknown), nullptr) << unknown;
  }
}

// No two names or aliases are one name once matched: each names one standard.
TEST(FindStandard, EveryNameAndAliasNamesItsOwnStandard) {
  std::map<std::string, const StandardTaper*> seen;
  for (const StandardTaper& s : standard_tapers()) {
    std::vector<std::string_view> names = aliases_of(s);
    names.insert(names.begin(), s.name);
    for (const std::string_view name : names) {
      const auto [at, added] = seen.emplace(match_key(name), &s);
      EXPECT_TRUE(added) << name << " is also " << at->second->name;
      EXPECT_EQ(find_standard(name), &s) << name;
    }
  }
}

// The sizes that the table adds keep their family's taper; their gauge
// diameters are N/8 in (Jarno) and N mm (metric).
TEST(StandardTapers, SizesKeepTheirFamilysTaper) {
  const StandardTaper* jarno = find_standard("Jarno (1:20)");
  const StandardTaper* metric = find_standard("Metric, ISO 296 (1:20)");
  ASSERT_NE(jarno, nullptr);
  ASSERT_NE(metric, nullptr);
  int sizes = 0;
  for (int n = 2; n <= 20; ++n, ++sizes) {
    const StandardTaper* size = find_standard("Jarno " + std::to_string(n));
    ASSERT_NE(size, nullptr) << n;
    EXPECT_EQ(size->per_foot, jarno->per_foot);
    EXPECT_EQ(size->gauge_diameter, n / 8.0);
    EXPECT_FALSE(size->metric);
    EXPECT_TRUE(size->size_only);
  }
  for (const int n : {4, 6, 80, 100, 120, 160, 200}) {
    const StandardTaper* size = find_standard("Metric " + std::to_string(n));
    ASSERT_NE(size, nullptr) << n;
    EXPECT_EQ(size->per_foot, metric->per_foot);
    EXPECT_EQ(size->gauge_diameter, n);
    EXPECT_TRUE(size->metric);
    EXPECT_TRUE(size->size_only);
    ++sizes;
  }
  EXPECT_EQ(sizes, 26);
  EXPECT_EQ(find_standard("Metric 90"), nullptr);  // no such size
  EXPECT_EQ(find_standard("Jarno 21"), nullptr);
}

// A misspelt name suggests the one or two it was likely meant as, and none
// when it is near too many or to none.
TEST(SimilarStandards, TheNearestOneOrTwo) {
  struct Case {
    int line;
    const char* written;
    std::vector<std::string> similar;
  };
  const Case kCases[] = {
      {__LINE__, "Mores 2", {"Morse 2"}},  // two letters swapped
      {__LINE__, "Morse 22", {"Morse 2"}},
      {__LINE__, "Mt22", {"Morse 2"}},  // near an alias: its standard
      {__LINE__, "SK 45", {"7:24 size 40"}},
      {__LINE__, "Brown and Sharpe 7", {"Brown & Sharpe 7"}},
      {__LINE__, "Jacob 33", {"Jacobs 3", "Jacobs 33"}},  // "jacob33" is one letter from each
      {__LINE__, "Morse 4.5", {"Morse 4", "Morse 5"}},    // equally near: both
      {__LINE__, "Metric 8", {}},                         // one letter from Metric 4, 6 and 80
      {__LINE__, "Morse 9", {}},                          // as near to each of eight
      {__LINE__, "Morse", {}},
      {__LINE__, "xyz", {}},  // near none
      {__LINE__, "Whitworth 3", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> similar;
    for (const StandardTaper* s : similar_standards(c.written)) similar.emplace_back(s->name);
    EXPECT_EQ(similar, c.similar);
  }
}

}  // namespace
}  // namespace taper
