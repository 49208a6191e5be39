#include "report/figures/tolerance_grades.hpp"

#include <cmath>
#include <cstdlib>

namespace taper {

int length_band(double length_mm) {
  if (!(length_mm >= kBandEdges[0] && length_mm <= kBandEdges[kBands])) return -1;
  int band = 0;
  while (length_mm > kBandEdges[band + 1]) ++band;  // each band holds its upper end
  return band;
}

double r10_nearest(double x) {
  // R10 in hundredths: ten steps of 10^0.1, rounded as the series has them.
  constexpr long kSeries[] = {100, 125, 160, 200, 250, 315, 400, 500, 630, 800};
  const long step = std::lround(10 * std::log10(x));  // tenths of a decade
  const long decade = step >= 0 ? step / 10 : (step - 9) / 10;
  const long place = step - 10 * decade;
  // A whole number times or over one exact power of ten, so that each value
  // is the double nearest its decimal: 315 and 6.3, not a product's rounding.
  double power = 1;
  for (long d = std::labs(decade - 2); d > 0; --d) power *= 10;
  const double hundredths = static_cast<double>(kSeries[place]);
  return decade >= 2 ? hundredths * power : hundredths / power;
}

double at_alpha_urad(int grade, int band) { return r10_nearest(50 * std::pow(10.0, 0.2 * (grade - 1) - 0.1 * band)); }

std::string grade_name(const GradedTolerance& t) {
  const char* side = t.side == GradeSide::plus ? "+" : t.side == GradeSide::minus ? "-" : "";
  return "AT" + std::to_string(t.grade) + side;
}

}  // namespace taper
