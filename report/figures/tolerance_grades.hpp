// Cone-angle tolerances as drawings give them, by grade (AT1 to AT12) and
// cone length: ISO 1947's table, made from its progression.
#ifndef REPORT_FIGURES_TOLERANCE_GRADES_HPP
#define REPORT_FIGURES_TOLERANCE_GRADES_HPP

#include <cstddef>
#include <string>

namespace taper {

inline constexpr int kFirstGrade = 1, kLastGrade = 12;

// The cone lengths of the table, millimetres: band k runs from over
// kBandEdges[k] to kBandEdges[k + 1], the first band from 6 itself.
inline constexpr double kBandEdges[] = {6, 10, 16, 25, 40, 63, 100, 160, 250, 400, 630};
inline constexpr int kBands = static_cast<int>(std::size(kBandEdges)) - 1;

// The band of a cone length in millimetres, 0 to kBands - 1; -1 outside
// 6 to 630 mm.
int length_band(double length_mm);

// AT_alpha of a grade and band, microradians of the cone's included
// angle: 50 urad x 10^(0.2 (grade - 1) - 0.1 band), rounded to the R10
// preferred numbers (1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8 times a
// power of ten).
double at_alpha_urad(int grade, int band);

// The R10 preferred number nearest to x > 0 on a logarithmic scale.
double r10_nearest(double x);

// How a graded tolerance lies about the nominal angle: AT_alpha / 2 on
// either side, 0 to +AT_alpha, or -AT_alpha to 0.
enum class GradeSide { both, plus, minus };

// A tolerance given as a grade, with what it resolved to.
struct GradedTolerance {
  int grade = 0;  // 0: the tolerance was given in seconds of arc
  GradeSide side = GradeSide::both;
  double cone_length = 0;  // in the run's unit, as given
  double cone_length_mm = 0;
  int band = 0;
  double at_alpha_urad = 0;
};

// The grade as a drawing writes it: "AT7", "AT7+", "AT7-".
std::string grade_name(const GradedTolerance& tolerance);

}  // namespace taper

#endif  // REPORT_FIGURES_TOLERANCE_GRADES_HPP
