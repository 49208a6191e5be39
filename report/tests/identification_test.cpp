#include "report/figures/identification.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "report/figures/appraisal.hpp"
#include "report/figures/bore.hpp"
#include "report/tests/feed.hpp"

namespace taper {
namespace {

// The readings of two spheres, of `small` and `large` times the bore's
// diameter at depth 0, seated in a socket of `per_foot` (diameter per 12
// units of length) that is `face` across at depth 0: each centre lies where
// the wall is r / cos from the axis, its top r above.
SphereReadings socket(double per_foot, double face, double small = 0.8, double large = 0.95) {
  const double t = per_foot / 24, cos = 1 / std::sqrt(1 + t * t);
  const auto top = [&](double d) { return (face / 2 - d / 2 / cos) / t - d / 2; };
  return {small * face, top(small * face), large * face, top(large * face)};
}

// The per foot of a taper of this included angle, degrees.
double per_foot_of_angle(double degrees) { return 24 * std::tan(degrees / 2 * 3.14159265358979323846 / 180); }

Bore bore_in(const SphereReadings& readings, const Unit& unit) {
  static const Criteria inch = default_criteria(kInch), millimetre = default_criteria(kMillimetre);
  const Bore bore = testing::bore_of("b", readings, {unit, unit.inch ? inch : millimetre});
  EXPECT_EQ(bore.report.failure, nullptr);
  return bore;
}

const StandardTaper& standard(const char* name) {
  const StandardTaper* s = find_standard(name);
  EXPECT_NE(s, nullptr) << name;
  return s != nullptr ? *s : standard_tapers()[0];
}

// A socket of each size, its gauge line at the stated depth (the face
// that much wider or, above the face, narrower), is that size.
TEST(Identify, EachSizeByItsAngleAndDiameter) {
  struct Case {
    int line;
    const char* size;
    const Unit& unit;
    double gauge_line_depth;
  };
  const Case kCases[] = {
      {__LINE__, "Morse 0", kInch, 0},
      {__LINE__, "Morse 1", kInch, 0},
      {__LINE__, "Morse 2", kInch, 0},
      {__LINE__, "Morse 3", kInch, 0.25},
      {__LINE__, "Morse 4", kInch, 0},
      {__LINE__, "Morse 4-1/2", kInch, 0},    // Jarno 12 is 1.500 across too: the nearer angle wins
      {__LINE__, "Morse 5", kInch, 0},        // 0.002 in from Jarno 14
      {__LINE__, "Morse 6", kInch, -0.05},    // 0.006 in from Jarno 20
      {__LINE__, "Morse 7", kInch, 0},        // Metric 80 lies within 10% too
      {__LINE__, "Morse 2", kMillimetre, 0},  // 17.78 mm
      {__LINE__, "Metric 80", kMillimetre, 0},
      {__LINE__, "Metric 80", kMillimetre, 12.5},
      {__LINE__, "Metric 80", kInch, 0},  // 3.1496 in
      {__LINE__, "Metric 4", kMillimetre, -2},
      {__LINE__, "Jarno 6", kInch, 0.1},
      {__LINE__, "7:24 size 40", kInch, 0},
      {__LINE__, "7:24 size 40", kMillimetre, -3},  // 44.45 mm
      {__LINE__, "7:24 size 30", kInch, 0},
      {__LINE__, "7:24 size 50", kInch, 0.2},
      {__LINE__, "7:24 size 45", kMillimetre, 0},  // 57.15 mm
      {__LINE__, "7:24 size 60", kInch, 0},
      // Jacobs, by the diameter at the large end: Jacobs 0 is 0.250 across
      // as Jarno 2 is, and the nearer angle wins; the short socket of
      // Jacobs 2 is 0.010 in narrower.
      {__LINE__, "Jacobs 0", kInch, 0},
      {__LINE__, "Jacobs 1", kInch, 0},
      {__LINE__, "Jacobs 2", kInch, 0},
      {__LINE__, "Jacobs 2 Short", kInch, 0},
      {__LINE__, "Jacobs 3", kInch, 0.05},
      {__LINE__, "Jacobs 6", kMillimetre, 0},
      {__LINE__, "Jacobs 33", kInch, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const StandardTaper& size = standard(c.size);
    const double gauge = gauge_diameter(size, c.unit);
    const double face = gauge + size.per_foot / 12 * c.gauge_line_depth;
    const Identification id = bore_in(socket(size.per_foot, face), c.unit).identification;
    ASSERT_NE(id.size, nullptr);
    EXPECT_STREQ(id.size->name, c.size);
    EXPECT_NEAR(id.gauge_diameter, gauge, 1e-12 * gauge);
    EXPECT_NEAR(id.gauge_line_depth, c.gauge_line_depth, 1e-9 * gauge);
    EXPECT_EQ(id.other_unit_size, nullptr);
  }
}

// Morse 1 and Morse 2 differ by 14" in angle, within the uncertainty of
// the measurement: a socket of the angle between them matches both by
// angle, and its diameter tells which it is.
TEST(Identify, Morse1AndMorse2ToldApartByDiameter) {
  struct Case {
    int line;
    double face;
    const char* size;
  };
  const Case kCases[] = {
      {__LINE__, 0.475, "Morse 1"},
      {__LINE__, 0.700, "Morse 2"},
      {__LINE__, 0.480, "Morse 1"},  // Jarno 4 is 0.020 farther
      {__LINE__, 0.690, "Morse 2"},  // and Jarno 6, at 0.750, is 0.060
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Bore bore = bore_in(socket((0.59858 + 0.59941) / 2, c.face), kInch);
    int within = 0;
    for (int i = 0; i < kNearestCount; ++i) {
      const std::string name = bore.report.nearest[i].standard->name;
      if (name == "Morse 1" || name == "Morse 2") within += bore.appraisal.within_uncertainty[i];
    }
    EXPECT_EQ(within, 2) << "both lie within U of the bore";
    ASSERT_NE(bore.identification.size, nullptr);
    EXPECT_STREQ(bore.identification.size->name, c.size);
  }
}

TEST(Identify, NoSizeFits) {
  struct Case {
    int line;
    SphereReadings readings;
    const Unit& unit;
  };
  const double steep = 3.5;  // 7:24 on diameter per foot
  const Case kCases[] = {
      {__LINE__, socket(steep, 1.75 * 1.11), kInch},                      // 11% wider than size 40, far from 50
      {__LINE__, socket(steep, 1.75 * 0.89), kInch},                      // 11% narrower, far from 30
      {__LINE__, socket(per_foot_of_angle(16.5943 + 0.6), 1.75), kInch},  // 0.6 deg from the 7:24 angle
      {__LINE__, socket(per_foot_of_angle(16.5943 - 0.6), 1.75), kInch},
      {__LINE__, socket(0.600, 0.1), kInch},              // below Metric 4's 0.157 and Jarno 2's 0.25
      {__LINE__, socket(0.9251, 0.7), kInch},             // Jacobs 1: none of its sizes has a gauge diameter
      {__LINE__, {0.600, 0.1588, 0.675, 1.6982}, kInch},  // widens: the Morse 2 socket's depths swapped
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Identification id = bore_in(c.readings, c.unit).identification;
    EXPECT_EQ(id.size, nullptr) << id.size->name;
  }
  // The edges of the share: 9% off still fits.
  for (const double share : {1.09, 0.91}) {
    const Identification id = bore_in(socket(steep, 1.75 * share), kInch).identification;
    ASSERT_NE(id.size, nullptr) << share;
    EXPECT_STREQ(id.size->name, "7:24 size 40");
  }
  const Identification near_angle = bore_in(socket(per_foot_of_angle(16.5943 + 0.4), 1.75), kInch).identification;
  ASSERT_NE(near_angle.size, nullptr);
  EXPECT_STREQ(near_angle.size->name, "7:24 size 40");
}

// Two sizes 1.500 in across: Morse 4-1/2 (0.6240 per foot) and Jarno 12
// (0.600): the bore's angle decides.
TEST(Identify, EqualDiametersGoToTheNearerAngle) {
  struct Case {
    int line;
    double per_foot;
    const char* size;
  };
  const Case kCases[] = {
      {__LINE__, 0.6240, "Morse 4-1/2"},
      {__LINE__, 0.600, "Jarno 12"},
      {__LINE__, 0.613, "Morse 4-1/2"},  // just past halfway
      {__LINE__, 0.611, "Jarno 12"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Identification id = bore_in(socket(c.per_foot, 1.5), kInch).identification;
    ASSERT_NE(id.size, nullptr);
    EXPECT_STREQ(id.size->name, c.size);
  }
}

// Readings in inches given as millimetres, and the other way round; the
// warning comes only when the unit given fits nothing.
TEST(Warnings, ReadingsThatFitOnlyInTheOtherUnit) {
  const std::string kWidens = kWidensWarning;
  struct Case {
    int line;
    SphereReadings readings;
    const Unit& unit;
    std::vector<std::string> warnings;
  };
  const SphereReadings morse2{0.600, 1.6982, 0.675, 0.1588};
  const SphereReadings metric80 = socket(0.600, 80);
  const Case kCases[] = {
      {__LINE__,
       morse2,
       kMillimetre,
       {"these readings fit Morse 2 if they are in inches (--unit in); read as millimetres they fit no standard "
        "size"}},
      {__LINE__,
       metric80,
       kInch,
       {"these readings fit Metric 80 if they are in millimetres (--unit mm); read as inches they fit no standard "
        "size"}},
      {__LINE__,
       socket(3.5, 44.45),
       kInch,  // 7:24 size 40 measured in millimetres
       {"these readings fit 7:24 size 40 if they are in millimetres (--unit mm); read as inches they fit no "
        "standard size"}},
      {__LINE__, morse2, kInch, {}},
      {__LINE__, metric80, kMillimetre, {}},
      {__LINE__, socket(0.600, 6), kInch, {}},    // Metric 160 in inches, Metric 6 in millimetres: it fits as given
      {__LINE__, socket(0.600, 0.1), kInch, {}},  // nothing in either unit
      {__LINE__, socket(0.600, 0.1), kMillimetre, {}},
      // Swapped depths: no size fits a bore that widens, in either unit.
      {__LINE__, {0.600, 0.1588, 0.675, 1.6982}, kInch, {kWidens}},
      {__LINE__, {0.600, 0.1588, 0.675, 1.6982}, kMillimetre, {kWidens}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Bore bore = bore_in(c.readings, c.unit);
    EXPECT_EQ(bore.warnings, c.warnings);
    if (!c.warnings.empty() && c.warnings[0] != kWidens) {
      EXPECT_NE(bore.identification.other_unit_size, nullptr);
    }
  }
}

}  // namespace
}  // namespace taper
