// A bore measured with two or more spheres: the cone fitted through their
// centres by least squares, how far each sphere lies off it, and whether
// the angle changes toward the mouth. Pure.
#ifndef REPORT_FIGURES_FORM_HPP
#define REPORT_FIGURES_FORM_HPP

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace taper {

// Why spheres of one diameter measure no angle: they are one place along
// the wall.
inline constexpr char kSameDiameters[] = "the spheres' diameters must differ";

// One sphere: its diameter and the depth to its top.
struct Sphere {
  double d;
  double h;
};

// The first sphere of the smallest diameter and the first of the largest.
std::pair<std::size_t, std::size_t> smallest_and_largest(std::span<const Sphere> spheres);

// The spheres' places in the order given, smallest diameter first; those
// of one diameter keep their order.
std::vector<std::size_t> order_by_size(std::span<const Sphere> spheres);

// The centre depths c = h + d/2 fitted as c = A + B r against the radii;
// the sine of the half angle is -1/B (for two spheres, exactly the
// two-sphere formula).
struct ConeFit {
  double A, B;
  double sine;          // the sine of the half angle, signed as the two-sphere ratio
  const char* failure;  // why no cone was fitted, or nullptr
};
ConeFit fit_cone(std::span<const Sphere> spheres);

// How the instruments' uncertainties are shared: a standard uncertainty
// for every depth and every diameter, and the correlation between any two
// depths and any two diameters.
struct ReadingUncertainty {
  double u_depth, u_diameter, r_depth, r_diameter;
};

// Whether the correlations give a valid covariance for n readings of a
// kind: a correlation below -1/(n - 1) does not.
bool valid_correlation(double r, std::size_t n);

// The variance, radians squared, of the fitted half angle to first order
// over every reading, in its two parts, and each part per unit u^2 of its
// instrument; with the largest change of the half angle, radians, that one
// depth and one diameter make per unit of reading.
struct FittedVariance {
  double depths, diameters;
  double depths_per_u2, diameters_per_u2;
  double worst_depth, worst_diameter;
};
FittedVariance fitted_variance(std::span<const Sphere> spheres, const ReadingUncertainty& u);

// The standard uncertainty, radians, of the fitted half angle.
double u_fitted_half_angle(std::span<const Sphere> spheres, const ReadingUncertainty& u);

// The form of a bore measured with three spheres or more.
struct SphereForm {
  double contact_depth;   // h + r (1 + s)
  double residual;        // c - (A + B r): positive where the sphere sits deeper than the cone places it
  double wall_deviation;  // residual tan(alpha), signed as s: positive where the bore is wider than the cone
};
struct Form {
  double straightness;  // max(e s) - min(e s), normal to the wall
  // The two largest diameters' included angle minus the two smallest', and
  // its standard uncertainty; NaN with fewer than three diameters.
  double angle_change_arcsec;
  double u_angle_change_arcsec;
};
// The form of `spheres`, whose fit is `fit`; `out` receives one entry per
// sphere, in the given order.
Form bore_form(std::span<const Sphere> spheres, const ConeFit& fit, const ReadingUncertainty& u,
               std::span<SphereForm> out);

// Where a sphere lies off the cone fitted through the others alone: its
// deleted residual, the centre's depth less that cone's (positive where it
// sits deeper), and that residual over its standard error, from the
// others' scatter about their cone (the externally studentized residual).
// Both NaN where the others have one diameter and fit no cone; the
// standardized one NaN of three spheres too, whose other two leave no
// scatter, and infinite where the others lie on their cone exactly.
struct DeletedResidual {
  double residual;
  double standardized;
};
std::vector<DeletedResidual> deleted_residuals(std::span<const Sphere> spheres, const ConeFit& fit);

// The smallest change of angle, seconds of arc, that the report shows as
// other than 0.0".
inline constexpr double kShownChange = 0.05;

// "straight within the uncertainty", "the angle grows toward the mouth
// (bell mouth)" or "the angle shrinks toward the mouth", judged against U
// of the change (and never on a change shown as 0.0"); nullptr where no
// change was measured.
const char* form_shape(double change, double U);

}  // namespace taper

#endif  // REPORT_FIGURES_FORM_HPP
