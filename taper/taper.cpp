// taper: measures a female taper (a conical bore) with two precision spheres.
// One run is one measurement: a title, four prompts with defaults, and the
// half and included angles in degrees and as ratios.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "taper/measurement.hpp"
#include "valueio/valueio.hpp"

namespace {

// Flushes standard output and reports a write that failed at any point of
// the run: a transcript that did not reach its reader is no success.
int finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "taper: write error: %s\n",
                 errno != 0 ? std::strerror(errno) : "standard output could not be written");
    return 1;
  }
  return status;
}

// The result lines print a zero as "0.0000" whatever its sign.
double without_negative_zero(double x) { return x + 0.0; }

}  // namespace

int main() {
  std::puts("\nMEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n");
  taper::SphereReadings readings;
  valueio::vin("Diameter of small sphere", &readings.small_diameter, "lf", 0.5, "");
  valueio::vin("Depth to top of small sphere", &readings.small_depth, "lf", 2.0, "");
  valueio::vin("Diameter of large sphere", &readings.large_diameter, "lf", 0.75, "");
  valueio::vin("Depth to top of large sphere", &readings.large_depth, "lf", 1.0, "");

  const taper::Measurement m = taper::measure(readings);
  errno = 0;  // from here on errno tells why a write failed
  if (m.failure != nullptr) {
    std::fprintf(stderr, "taper: %s; no taper can be computed\n", m.failure);
    finish(1);
    return 1;
  }
  std::printf("\nTaper half angle = %.4lf deg = %.4lf in/in\n", without_negative_zero(m.half_angle),
              without_negative_zero(m.ratio));
  std::printf("Taper included angle = %.4lf deg = %.4lf in/in\n", without_negative_zero(m.included_angle),
              without_negative_zero(m.included_ratio));
  return finish(0);
}
