#include "report/figures/standard_tapers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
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
      {__LINE__, "MK2", "Morse 2"},  // as German shops write it
      {__LINE__, "MK 4-1/2", "Morse 4-1/2"},
      {__LINE__, "SK45", "7:24 size 45"},
      {__LINE__, "SK60", "7:24 size 60"},
      {__LINE__, "Jacobs 2 Short", "Jacobs 2 Short"},
      {__LINE__, "JT2S", "Jacobs 2 Short"},
      {__LINE__, "B&S 18", "Brown & Sharpe 18"},
      {__LINE__, "1:15", "ISO 1119 1:15"},
      {__LINE__, "60 deg", "ISO 1119 60 deg"},
      {__LINE__, "6:100", "Luer (6:100)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const StandardTaper* found = find_standard(c.written);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, c.standard);
  }
  for (const char* unknown : {"Morse 9", "MT", "Jacobs 2 Long", "SK55", "1:21", "", "Morse 2x", "7:2 4 size 4"}) {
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

// The values as the handbooks publish them, to their five decimals, and the
// cones given by a ratio or an angle worked out from it, never typed: the
// included angle of 1:x is 2 atan(1 / 2x), and a cone of so many degrees is
// that many (by hand, and Python's math.atan).
TEST(StandardTapers, PublishedValuesAndDerivedAngles) {
  const struct {
    int line;
    const char* name;
    double per_foot, gauge_diameter;  // inches; the 7:24 sizes' in millimetres, as published
  } kPublished[] = {
      {__LINE__, "Jacobs 0", 0.59145, 0.2500},       {__LINE__, "Jacobs 1", 0.92508, 0.3840},
      {__LINE__, "Jacobs 2", 0.97861, 0.5590},       {__LINE__, "Jacobs 2 Short", 0.97861, 0.5488},
      {__LINE__, "Jacobs 3", 0.63898, 0.8110},       {__LINE__, "Jacobs 4", 0.62886, 1.1240},
      {__LINE__, "Jacobs 5", 0.62010, 1.4130},       {__LINE__, "Jacobs 6", 0.62292, 0.6760},
      {__LINE__, "Jacobs 33", 0.76194, 0.6240},      {__LINE__, "Brown & Sharpe 6", 0.50329, 0},
      {__LINE__, "Brown & Sharpe 7", 0.50147, 0},    {__LINE__, "Brown & Sharpe 9", 0.50085, 0},
      {__LINE__, "Brown & Sharpe 10", 0.51612, 0},   {__LINE__, "Brown & Sharpe 12", 0.49973, 0},
      {__LINE__, "Brown & Sharpe 16", 0.50000, 0},   {__LINE__, "Brown & Sharpe 18", 0.50000, 0},
      {__LINE__, "7:24 size 45", 3.5, 57.15 / 25.4}, {__LINE__, "7:24 size 60", 3.5, 107.95 / 25.4},
  };
  for (const auto& p : kPublished) {
    SCOPED_TRACE(p.line);
    const StandardTaper* s = find_standard(p.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->per_foot, p.per_foot);
    EXPECT_NEAR(s->gauge_diameter, p.gauge_diameter, 1e-12);
  }
  const struct {
    int line;
    const char* name;
    double included_deg;
  } kDerived[] = {
      {__LINE__, "1:3", 18.924644416051233},
      {__LINE__, "1:5", 11.421186274999286},
      {__LINE__, "1:12", 4.771888060777625},
      {__LINE__, "1:15", 3.8183048659927525},
      {__LINE__, "1:30", 1.9096825077443773},
      {__LINE__, "1:100", 0.572953020554149},
      {__LINE__, "1:200", 0.2864783007366131},
      {__LINE__, "1:500", 0.11459152082900123},
      {__LINE__, "Luer", 3.4367160033109143},
      {__LINE__, "30 deg", 30},
      {__LINE__, "45 deg", 45},
      {__LINE__, "60 deg", 60},
      {__LINE__, "75 deg", 75},
      {__LINE__, "90 deg", 90},
      {__LINE__, "120 deg", 120},
  };
  for (const auto& d : kDerived) {
    SCOPED_TRACE(d.line);
    const StandardTaper* s = find_standard(d.name);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(included_angle_of(*s), d.included_deg, 1e-12 * d.included_deg);
    EXPECT_EQ(included_angle_of(*s), included_angle_of(s->per_foot));  // the table's angle, worked out once
  }
}

// A cone that the table lacks, named by its taper as a drawing writes it:
// 1:x on diameter (12/x per foot), an included angle, or a half angle.
TEST(NominalTaper, ByItsRatioOrItsAngle) {
  const double seven = 24 * std::tan(3.5 * std::numbers::pi / 180);  // per foot of 7 deg included
  const struct {
    int line;
    const char* written;
    const char* name;
    double per_foot;  // NaN: no cone
  } kCases[] = {
      {__LINE__, "1:17", "1:17", 12.0 / 17},
      {__LINE__, " 1 : 24.5 ", "1:24.5", 12 / 24.5},
      {__LINE__, "7deg", "7 deg", seven},
      {__LINE__, "7 DEG", "7 deg", seven},
      {__LINE__, "3.5deg/2", "3.5 deg half angle", seven},
      {__LINE__, "1:0", nullptr, std::nan("")},
      {__LINE__, "1:-5", nullptr, std::nan("")},
      {__LINE__, "1:2x", nullptr, std::nan("")},
      {__LINE__, "deg", nullptr, std::nan("")},
      {__LINE__, "xdeg", nullptr, std::nan("")},
      {__LINE__, "7deg/3", nullptr, std::nan("")},
      {__LINE__, "180deg", nullptr, std::nan("")},
      {__LINE__, "90deg/2", nullptr, std::nan("")},
      {__LINE__, "Morse 2", nullptr, std::nan("")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const StandardTaper* cone = nominal_taper(c.written);
    if (c.name == nullptr) {
      EXPECT_EQ(cone, nullptr);
      continue;
    }
    ASSERT_NE(cone, nullptr);
    EXPECT_STREQ(cone->name, c.name);
    EXPECT_NEAR(cone->per_foot, c.per_foot, 1e-15 * c.per_foot);
    EXPECT_EQ(cone->gauge_diameter, 0);         // no size: no gauge line
    EXPECT_EQ(nominal_taper(c.written), cone);  // made once, however often asked for
  }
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
      {__LINE__, "SK 55", {"7:24 size 45", "7:24 size 50"}},
      {__LINE__, "Brown and Sharpe 7", {"Brown & Sharpe 7"}},
      {__LINE__, "Jacob 33", {"Jacobs 3", "Jacobs 33"}},  // "jacob33" is one letter from each
      {__LINE__, "Morse 4.5", {"Morse 4", "Morse 5"}},    // equally near: both
      {__LINE__, "Metric 8", {}},                         // one letter from Metric 4, 6 and 80
      {__LINE__, "Morse 9", {}},                          // as near to each of eight
      {__LINE__, "Morse", {}},
      {__LINE__, "xyz", {}},  // near none
      {__LINE__, "Whitworth 3", {}},
      // At most a third of the letters: two of "morse2"'s six, not three.
      {__LINE__, "Moxxe 2", {"Morse 2"}},
      {__LINE__, "Mxxxe 2", {}},
      {__LINE__, "Mxx2", {}},  // two edits from MT2, one more than a third of four letters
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
