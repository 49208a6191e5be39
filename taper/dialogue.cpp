/*
 * Runs a measurement at the console, from the prompts to the exit status. run_taper passes the
 * readings from ask_readings to measure, then prints either the result lines or the reason why
 * there are none. Both ways end in finish, which decides the status from the state of stdout, so
 * output goes through stdio before that call.
 */
#include "taper/dialogue.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "valueio/valueio.hpp"

namespace taper {

namespace {
// The result lines print a zero as "0.0000" whatever its sign.
double without_negative_zero(double x) { return x + 0.0; }
}  // namespace

SphereReadings ask_readings() {
  SphereReadings readings;
  valueio::vin("Diameter of small sphere", &readings.small_diameter, "lf", 0.5, "");
  valueio::vin("Depth to top of small sphere", &readings.small_depth, "lf", 2.0, "");
  valueio::vin("Diameter of large sphere", &readings.large_diameter, "lf", 0.75, "");
  valueio::vin("Depth to top of large sphere", &readings.large_depth, "lf", 1.0, "");
  return readings;
}

ResultLines result_lines(const Measurement& m, const char* ratio_unit) {
  ResultLines lines;
  // Ratios are labelled with at most 15 bytes of ratio_unit, as "%.15s" cuts the rest, which keeps
  // the text within its buffer.
  std::snprintf(lines.text, sizeof lines.text,
                "\nTaper half angle = %.4lf deg = %.4lf %.15s\nTaper included angle = %.4lf deg = %.4lf %.15s\n",
                without_negative_zero(m.half_angle), without_negative_zero(m.ratio), ratio_unit,
                without_negative_zero(m.included_angle), without_negative_zero(m.included_ratio), ratio_unit);
  return lines;
}

void print_results(const Measurement& m) { std::fputs(result_lines(m).text, stdout); }

int finish(const char* program, int status) {
  // fflush brings out a failure of text still buffered, and ferror one from an earlier write.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: write error: %s\n", program,
                 errno != 0 ? std::strerror(errno) : "standard output could not be written");
    return 1;
  }
  return status;
}

int fail(const char* program, const char* why) {
  std::fprintf(stderr, "%s: %s; no taper can be computed\n", program, why);
  // The status is 1 either way; finish is called to flush stdout and report a write error.
  finish(program, 1);
  return 1;
}

int run_taper() {
  std::puts("\nMEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n");
  const Measurement m = measure(ask_readings());
  errno = 0;  // from here on errno tells why a write failed
  if (m.failure != nullptr) return fail("taper", m.failure);
  print_results(m);
  return finish("taper", 0);
}

}  // namespace taper
