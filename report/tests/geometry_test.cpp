#include "report/figures/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace taper {
namespace {

// The face diameter comes from the small sphere; the cone through it must
// pass through the large sphere's contact circle too, whose radius is
// R cos(half angle), at the contact depth reported.
void ExpectBothSpheresTouchOneCone(const SphereReadings& in, const Measurement& m, const Report& r) {
  const double half = std::asin(m.ratio);  // signed: the cone narrows going in when positive
  const double big_r = in.large_diameter / 2;
  const double wall_radius = r.face_diameter / 2 - r.contact_depth_large * std::tan(half);
  EXPECT_NEAR(wall_radius, big_r * std::cos(half), 1e-9);
}

// Readings checked by hand against the geometry and the standards.
TEST(Describe, KnownBores) {
  struct Case {
    int line;
    SphereReadings readings;
    double half_angle, per_foot, one_in, face_diameter;
    const char* nearest;
  };
  const Case kCases[] = {
      {__LINE__, {0.5, 2.0, 0.75, 1.0}, 8.2132, 3.4641, 3.464, 1.1547, "Steep taper 7:24"},   // the defaults
      {__LINE__, {0.600, 1.6982, 0.675, 0.1588}, 1.4307, 0.5994, 20.019, 0.7000, "Morse 2"},  // mouth 0.700
      {__LINE__, {32, 76, 40, -8}, 2.8660, 1.2015, 9.987, 41.2516, "HSK (1:10)"},             // the large sphere proud
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Measurement m = measure(c.readings);
    const Report r = describe(c.readings, m, kInch);
    ASSERT_EQ(r.failure, nullptr);
    EXPECT_NEAR(m.half_angle, c.half_angle, 5e-5);
    EXPECT_NEAR(r.per_foot, c.per_foot, 5e-5);
    EXPECT_NEAR(r.one_in, c.one_in, 5e-4);
    EXPECT_NEAR(r.face_diameter, c.face_diameter, 5e-5);
    ExpectBothSpheresTouchOneCone(c.readings, m, r);
    EXPECT_EQ(r.nearest[0].standard->name, std::string(c.nearest));
    EXPECT_LE(std::fabs(r.nearest[0].per_foot_difference), std::fabs(r.nearest[1].per_foot_difference));
    EXPECT_GT(r.diameter_seconds, r.depth_seconds);  // diameters matter more
  }
}

TEST(Describe, IncludedAngleInDegreesMinutesSeconds) {
  const SphereReadings defaults{0.5, 2.0, 0.75, 1.0};
  const Report r = describe(defaults, measure(defaults), kInch);
  EXPECT_EQ(r.degrees, 16);  // 16.42642140347634 degrees
  EXPECT_EQ(r.minutes, 25);
  EXPECT_DOUBLE_EQ(r.seconds, 35.1);
  // For the defaults: tan / L and (1 + s) / (2 L cos), for 0.0001, in seconds.
  EXPECT_NEAR(r.depth_seconds, 3.4025, 1e-4);
  EXPECT_NEAR(r.diameter_seconds, 13.6100, 1e-4);
}

TEST(Describe, BoreThatWidensIsDescribedByItsMagnitude) {
  const SphereReadings deeper_large{0.5, 1.0, 0.75, 2.0};
  const Report r = describe(deeper_large, measure(deeper_large), kInch);
  ASSERT_EQ(r.failure, nullptr);
  EXPECT_TRUE(r.widens);
  EXPECT_GT(r.per_foot, 0);
  ExpectBothSpheresTouchOneCone(deeper_large, measure(deeper_large), r);
}

TEST(Describe, NoConeNoReport) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const SphereReadings& readings : {SphereReadings{0.5, 1.5, 2.5, 0},  // ratio 2
                                         SphereReadings{0.5, 0, 2.5, 0},    // ratio -1
                                         SphereReadings{0.5, 2, 0.5, 2},    // centres at one depth
                                         SphereReadings{inf, 2, 0.75, 1}}) {
    EXPECT_NE(describe(readings, measure(readings), kInch).failure, nullptr);
  }
}

// The small sphere's depth, found by bisection between `low` and `high`,
// at which `gap` of the bore's description is exactly 0; where no depth
// gives exactly 0 the large sphere's depth is moved by one step and the
// search begun again. False when none is found.
template <class Gap>
bool depth_at_exactly(SphereReadings& in, double low, double high, Gap gap) {
  const auto at = [&](double depth) {
    SphereReadings r = in;
    r.small_depth = depth;
    return gap(describe(r, measure(r), kInch));
  };
  for (int tries = 0; tries < 1000; ++tries, in.large_depth = std::nextafter(in.large_depth, 1.0)) {
    double lo = low, hi = high;
    const bool below = at(lo) < 0;
    if (below == (at(hi) < 0)) return false;
    while (std::nextafter(lo, hi) != hi) {
      const double mid = lo + (hi - lo) / 2;
      const double g = at(mid);
      if (g == 0) {
        in.small_depth = mid;
        return true;
      }
      ((g < 0) == below ? lo : hi) = mid;
    }
  }
  return false;
}

// A bore exactly 0.5 deg from its nearest standard is a near match; a hair
// beyond, it is not. 29.5 deg lies 0.5 deg below ISO 1119's 30 deg cone,
// and far from any other.
TEST(Describe, NearMatchUpToExactlyHalfADegree) {
  SphereReadings in{0.600, 0.3436, 0.675, 0.1588};
  ASSERT_TRUE(depth_at_exactly(in, 0.3430, 0.3440, [](const Report& r) {
    return std::fabs(r.nearest[0].included_angle_difference) - kNearDegrees;
  }));
  const Report tie = describe(in, measure(in), kInch);
  EXPECT_EQ(tie.nearest[0].standard->name, std::string("ISO 1119 30 deg"));
  EXPECT_EQ(tie.nearest[0].included_angle_difference, -0.5);
  EXPECT_TRUE(tie.near_match);
  // Deeper: the bore narrows less, a hair further from the cone's angle.
  in.small_depth += 1e-9;
  const Report beyond = describe(in, measure(in), kInch);
  EXPECT_LT(beyond.nearest[0].included_angle_difference, -0.5);
  EXPECT_FALSE(beyond.near_match);
}

}  // namespace
}  // namespace taper
