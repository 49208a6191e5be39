/*
 * Tests the depths' correlation, then the diameters', against the number of spheres, and words a
 * refusal for the first that fails.
 */
#include "report/figures/bore.hpp"

#include <cstdio>

namespace taper {

std::string correlation_refusal(const Criteria& c, std::size_t spheres) {
  const struct {
    const char* option;
    double r;
    const char* readings;
  } kinds[] = {{"--r-depth", c.r_depth, "depths"}, {"--r-diameter", c.r_diameter, "diameters"}};
  for (const auto& kind : kinds) {
    if (valid_correlation(kind.r, spheres)) continue;
    char text[200];
    // Five spheres give the bound -1 / 4 = -0.25; the division needs at least two.
    std::snprintf(text, sizeof text,
                  "%s=%g is no valid correlation between the %s of %zu spheres: it must be at least %g", kind.option,
                  kind.r, kind.readings, spheres, -1 / static_cast<double>(spheres - 1));
    return text;
  }
  return "";
}

}  // namespace taper
