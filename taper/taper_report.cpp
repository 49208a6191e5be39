// taper-report: the measurement of taper, then what a machinist asks next:
// the taper per foot, the included angle in degrees, minutes and seconds,
// the bore's diameter at the reference plane, the nearest standard tapers
// and how far the reading can be trusted.
#include <cerrno>
#include <cstdio>

#include "taper/dialogue.hpp"
#include "taper/report.hpp"

namespace {

constexpr const char* kProgram = "taper-report";

void print_report(const taper::Report& r) {
  std::printf("\n");
  if (r.widens) std::printf("The large sphere lies deeper: the bore widens going in.\n");
  if (r.per_unit == 0) {
    std::printf("Taper on diameter     0 per unit of length: a parallel bore\n");
  } else {
    std::printf("Taper on diameter     %.6f per unit of length = 1:%.3f\n", r.per_unit, r.one_in);
  }
  std::printf("Taper per foot        %.4f (inches of diameter per foot, for inch readings)\n", r.per_foot);
  std::printf("Included angle        %d deg %02d' %04.1f\"\n", r.degrees, r.minutes, r.seconds);
  std::printf("Diameter at depth 0   %.4f (from the large sphere: %.4f)\n", r.face_diameter, r.check_diameter);

  std::printf("\nNearest standard tapers       per foot      diff.  included angle        diff.\n");
  for (const taper::NearStandard& n : r.nearest) {
    std::printf("  %-26s %9.5f %+10.5f %11.4f deg %+8.4f deg\n", n.standard->name, n.standard->per_foot,
                n.per_foot_difference, n.included_angle, n.included_angle_difference);
  }

  std::printf("\nAn error of %g in one reading moves the half angle by\n", taper::kReadingError);
  std::printf("  one depth             %7.2f seconds of arc\n", r.depth_seconds);
  std::printf("  one sphere diameter   %7.2f seconds of arc\n", r.diameter_seconds);
  if (r.depth_seconds > 0) {
    std::printf("so the sphere diameters must be known %.1f times better than the depths.\n",
                r.diameter_seconds / r.depth_seconds);
  }
}

}  // namespace

int main() {
  std::puts("\nTAPER-REPORT: MEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n");
  const taper::SphereReadings readings = taper::ask_readings();
  const taper::Measurement m = taper::measure(readings);
  const taper::Report report = taper::describe(readings, m);
  errno = 0;  // from here on errno tells why a write failed
  if (report.failure != nullptr) return taper::fail(kProgram, report.failure);
  taper::print_results(m);
  print_report(report);
  return taper::finish(kProgram, 0);
}
