/*
 * Checks the cone fitted through several spheres, its uncertainty and the bore's form against
 * worked numbers, the two-sphere formula, a second least-squares solution and simulated readings.
 * Spheres go to fit_cone, and its result goes with the same spheres to bore_form, which fills one
 * SphereForm per sphere in the caller's storage and returns the figures for the whole bore. The
 * change of angle and twice its standard uncertainty then go to form_shape for the wording. A
 * fit's failure is null when it succeeded, so tests that read the sine of a fixed set mostly check
 * that first.
 */
#include "report/figures/form.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "report/figures/appraisal.hpp"
#include "taper/measurement.hpp"

namespace taper {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Arcseconds in a radian: 180 * 3600 / pi, about 206265.
constexpr double kArcsec = 648000 / kPi;
// In order: the standard uncertainties of depth and diameter, then the correlations among depths
// and among diameters. Zero correlations make the readings independent.
const ReadingUncertainty kDefaults{0.0001, 0.00005, 0, 0};

// A Morse 2 socket worn at the mouth, and the same socket unworn.
const std::vector<Sphere> kWorn = {{0.600, 1.69822}, {0.6375, 0.9297}, {0.675, 0.16278}};
// Both depth steps are 0.76972 for equal diameter steps, so the centres lie on one line and the
// angle does not change. The worn set sits 0.0012 deeper in the middle and 0.004 deeper at the
// mouth.
const std::vector<Sphere> kUnworn = {{0.600, 1.69822}, {0.6375, 0.9285}, {0.675, 0.15878}};

TEST(Form, TheWornMorseSocket) {
  const ConeFit fit = fit_cone(kWorn);
  ASSERT_EQ(fit.failure, nullptr);
  const double half = std::asin(fit.sine);
  EXPECT_NEAR(2 * half * 180 / kPi, 2.869028, 5e-7);
  EXPECT_NEAR(24 * std::tan(half), 0.60101, 5e-6);  // taper per foot
  std::vector<SphereForm> spheres(3);
  const Form form = bore_form(kWorn, fit, kDefaults, spheres);
  // The centre depths h + d/2 are 1.99822, 1.24845 and 0.50028. The fitted line passes the middle
  // radius at 1.248983, which leaves -0.000533 there and +0.000267 at each end. Multiplying by the
  // tangent of the half angle, about 0.02504, gives the wall deviations.
  const double residuals[] = {0.000267, -0.000533, 0.000267}, walls[] = {0.0000067, -0.0000134, 0.0000067};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(spheres[i].residual, residuals[i], 5e-7) << i;
    EXPECT_NEAR(spheres[i].wall_deviation, walls[i], 5e-8) << i;
    // The centre lies half a diameter below the measured depth, and the contact circle a further
    // d/2 * sine below the centre.
    EXPECT_DOUBLE_EQ(spheres[i].contact_depth, kWorn[i].h + kWorn[i].d / 2 * (1 + fit.sine));
  }
  // Straightness is the range of the wall deviations: 0.0000067 + 0.0000134, about 0.00002.
  EXPECT_NEAR(form.straightness, 0.00002, 5e-8);
  // The included angle from the two larger spheres less that from the two smaller: sines of
  // 0.025061 and 0.025008 differ by about 22.1 arcseconds once doubled. That is under the 69.5 of
  // twice the uncertainty, hence "straight".
  EXPECT_NEAR(form.angle_change_arcsec, 22.1, 0.05);
  EXPECT_NEAR(2 * form.u_angle_change_arcsec, 69.5, 0.05);
  EXPECT_STREQ(form_shape(form.angle_change_arcsec, 2 * form.u_angle_change_arcsec), "straight within the uncertainty");
  const double u = u_fitted_half_angle(kWorn, kDefaults);
  EXPECT_NEAR(u * kArcsec, 5.02, 0.005);
  EXPECT_NEAR(u * 1e6, 24.3, 0.05);

  std::vector<SphereForm> unworn(3);
  EXPECT_NEAR(bore_form(kUnworn, fit_cone(kUnworn), kDefaults, unworn).angle_change_arcsec, 0, 1e-6);
}

// A line through two centres leaves no residual, so the fit must reproduce measure, and its
// propagated uncertainty must match appraise, with correlated readings and in a widening bore too.
TEST(Form, TwoSpheresAreTheTwoSphereFormula) {
  const struct {
    int line;
    SphereReadings in;
    double r_depth, r_diameter;
  } kRows[] = {
      {__LINE__, {0.600, 1.6982, 0.675, 0.1588}, 0, 0},
      {__LINE__, {0.600, 1.6982, 0.675, 0.1588}, 0.5, -0.9},
      {__LINE__, {10, 40, 12, 0.5}, -1, 1},
      {__LINE__, {0.5, 1.0, 0.75, 1.3}, 0, 0},  // widening
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.line);
    const std::vector<Sphere> two = {{row.in.small_diameter, row.in.small_depth},
                                     {row.in.large_diameter, row.in.large_depth}};
    const ConeFit fit = fit_cone(two);
    const Measurement m = measure(row.in);
    // The tolerance is relative, with a tiny absolute floor for rounding near zero.
    EXPECT_NEAR(fit.sine, m.ratio, 1e-14 * std::fabs(m.ratio) + 1e-16);
    Criteria c = default_criteria(kInch);
    c.r_depth = row.r_depth;
    c.r_diameter = row.r_diameter;
    const Report report = describe(row.in, m, kInch);
    const Appraisal a = appraise(m, report, kInch, c);
    const double u = u_fitted_half_angle(two, {c.u_depth, c.u_diameter, c.r_depth, c.r_diameter}) * kArcsec;
    EXPECT_NEAR(u, a.u_half_angle, 1e-9 * a.u_half_angle + 1e-12);
  }
}

// Ordinary least squares solved another way: the 2 x 2 normal equations in
// long double, by Cramer's rule.
double normal_equations_sine(const std::vector<Sphere>& spheres) {
  long double n = 0, sr = 0, srr = 0, sc = 0, src = 0;
  for (const Sphere& s : spheres) {
    const long double r = static_cast<long double>(s.d) / 2, c = static_cast<long double>(s.h) + r;
    n += 1;
    sr += r;
    srr += r * r;
    sc += c;
    src += r * c;
  }
  // B is the slope of centre depth against radius. A sphere of radius r touches the cone with its
  // centre r / sine from the apex, so the slope is -1 / sine: -40 gives a sine of 0.025. Equal
  // radii would make the divisor zero.
  const long double B = (n * src - sr * sc) / (n * srr - sr * sr);
  return static_cast<double>(-1 / B);
}

TEST(Form, FourAndFiveSpheresInAnyOrder) {
  const std::vector<std::vector<Sphere>> kSets = {
      {{0.6, 1.7}, {0.625, 1.19}, {0.65, 0.69}, {0.675, 0.16}},
      {{0.675, 0.16}, {0.6, 1.7}, {0.65, 0.69}, {0.625, 1.19}},  // the same, out of order
      {{10, 52.1}, {11, 32.2}, {12, 12.05}, {13, -7.9}, {10.5, 42.0}},
  };
  for (const auto& set : kSets) {
    const ConeFit fit = fit_cone(set);
    ASSERT_EQ(fit.failure, nullptr);
    EXPECT_NEAR(fit.sine, normal_equations_sine(set), 1e-12);
  }
  // The order of the spheres may alter only the rounding.
  EXPECT_DOUBLE_EQ(fit_cone(kSets[0]).sine, fit_cone(kSets[1]).sine);
  const std::vector<Sphere> equal = {{0.6, 1}, {0.6, 2}, {0.6, 3}};
  EXPECT_STREQ(fit_cone(equal).failure, "the spheres' diameters must differ");
}

// The propagated uncertainties against the spread of many simulated
// measurements of the worn socket.
TEST(Form, AgreesWithMonteCarlo) {
  // Nonzero correlations make the simulation test the covariance terms as well as the variances.
  const ReadingUncertainty u{0.0001, 0.00005, 0.3, 0.6};
  std::mt19937_64 random(20261224);
  std::normal_distribution<double> normal;
  // The spread of 100000 draws has a relative error of about 1 / sqrt(200000), or 0.22 %, so the 2
  // % tolerances below leave ample room.
  const int kRuns = 100000;
  double sum = 0, squares = 0, change_sum = 0, change_squares = 0;
  for (int run = 0; run < kRuns; ++run) {
    // Correlated draws: a part shared by every reading of a kind and an
    // own part for each, their variances in the correlation's proportion.
    const double shared_h = normal(random), shared_d = normal(random);
    std::vector<Sphere> drawn = kWorn;
    for (Sphere& s : drawn) {
      // With a correlation of 0.3 the variance shares are 0.3 and 0.7: each depth keeps the
      // variance u_depth squared, and two depths share 0.3 of it. The square roots need
      // correlations from 0 to 1.
      s.h += u.u_depth * (std::sqrt(u.r_depth) * shared_h + std::sqrt(1 - u.r_depth) * normal(random));
      s.d += u.u_diameter * (std::sqrt(u.r_diameter) * shared_d + std::sqrt(1 - u.r_diameter) * normal(random));
    }
    const ConeFit fit = fit_cone(drawn);
    const double half = std::asin(fit.sine);
    sum += half;
    squares += half * half;
    std::vector<SphereForm> out(3);
    const double change = bore_form(drawn, fit, u, out).angle_change_arcsec;
    change_sum += change;
    change_squares += change * change;
  }
  const auto spread = [&](double s, double q) { return std::sqrt(q / kRuns - (s / kRuns) * (s / kRuns)); };
  EXPECT_NEAR(spread(sum, squares) / u_fitted_half_angle(kWorn, u), 1, 0.02);
  std::vector<SphereForm> out(3);
  const Form form = bore_form(kWorn, fit_cone(kWorn), u, out);
  EXPECT_NEAR(spread(change_sum, change_squares) / form.u_angle_change_arcsec, 1, 0.02);
}

// Where a bore widens going in, a sphere deeper than the cone places it
// finds the wall narrower there: the wall deviation takes the sine's sign.
TEST(Form, AWideningBoresWallDeviation) {
  // Centres at 0.35, 2.401 and 4.45 give a slope of 41 and a sine of -1/41. The middle one lies
  // 0.00067 deeper than the line, so its wall deviation is about -0.000016.
  const std::vector<Sphere> widening = {{0.5, 0.1}, {0.6, 2.101}, {0.7, 4.1}};
  const ConeFit fit = fit_cone(widening);
  ASSERT_LT(fit.sine, 0);
  std::vector<SphereForm> out(3);
  bore_form(widening, fit, kDefaults, out);
  for (const SphereForm& f : out) {
    EXPECT_NEAR(f.wall_deviation, f.residual * fit.sine / std::sqrt(1 - fit.sine * fit.sine), 1e-18);
  }
  EXPECT_GT(out[1].residual, 0);
  EXPECT_LT(out[1].wall_deviation, 0);
}

TEST(Form, ShapesAndCorrelations) {
  // The change must exceed the uncertainty strictly, in either direction: 69.5 against 69.5 still
  // counts as straight.
  EXPECT_STREQ(form_shape(70, 69.5), "the angle grows toward the mouth (bell mouth)");
  EXPECT_STREQ(form_shape(-70, 69.5), "the angle shrinks toward the mouth");
  EXPECT_STREQ(form_shape(69.5, 69.5), "straight within the uncertainty");
  EXPECT_STREQ(form_shape(-69.5, 69.5), "straight within the uncertainty");
  // A change shown as 0.0" is no shape, even with no uncertainty; none
  // measured, none at all.
  EXPECT_STREQ(form_shape(0.04, 0), "straight within the uncertainty");
  EXPECT_STREQ(form_shape(0.06, 0), "the angle grows toward the mouth (bell mouth)");
  // The result is a null pointer here, so callers must test it before printing.
  EXPECT_EQ(form_shape(std::nan(""), 1), nullptr);
  // A correlation common to n readings cannot be below -1 / (n - 1), or the variance of their sum
  // would be negative: -1 for two, -0.5 for three, about -0.333 for four.
  EXPECT_TRUE(valid_correlation(-1, 2));
  EXPECT_TRUE(valid_correlation(-0.5, 3));
  EXPECT_FALSE(valid_correlation(-0.51, 3));
  EXPECT_FALSE(valid_correlation(-0.34, 4));
}

}  // namespace
}  // namespace taper
