// What a batch says beyond its bores' verdicts: the capability and the
// control limits of the process, over one value per bore in file order,
// and a type-1 study of a measuring set-up on a master.
#ifndef REPORT_FIGURES_CAPABILITY_HPP
#define REPORT_FIGURES_CAPABILITY_HPP

#include <cstddef>
#include <limits>
#include <numbers>

namespace taper {

// The mean moving range of two consecutive values over sigma, for a
// normal process: d2 = 2 / sqrt(pi) = 1.128379.
inline constexpr double kD2 = 2 * std::numbers::inv_sqrtpi;

// Fewer values than this give indices that are indicative only.
inline constexpr std::size_t kFewValues = 25;

// A capability index that says "capable" in a type-1 study.
inline constexpr double kCapableIndex = 1.33;

inline constexpr double kNotComputed = std::numeric_limits<double>::quiet_NaN();

// Values taken one at a time in their order, in constant memory: their
// mean and sample standard deviation as Welford updates them, and the
// mean moving range of consecutive values. A figure that the values
// cannot give yet is NaN.
class Individuals {
 public:
  void add(double x);
  std::size_t n() const { return n_; }
  double mean() const;               // n >= 1
  double s() const;                  // n >= 2, with n - 1
  double mean_moving_range() const;  // n >= 2
  double sigma_within() const { return mean_moving_range() / kD2; }

 private:
  std::size_t n_ = 0;
  double mean_ = 0, squares_ = 0;
  double last_ = 0, ranges_ = 0;
};

// The process over one value per bore (seconds of arc from the standard):
// sigma within from the moving range, sigma overall the sample standard
// deviation; Cp and Cpk with the first, Pp and Ppk with the second; the
// individuals chart's limits, mean +- 3 sigma within. NaN for what cannot
// be computed: everything but n and the mean below 2 values, the indices
// without a tolerance or with no spread.
struct ProcessCapability {
  std::size_t n = 0;
  double mean = kNotComputed, sigma_within = kNotComputed, sigma_overall = kNotComputed;
  double cp = kNotComputed, cpk = kNotComputed, pp = kNotComputed, ppk = kNotComputed;
  double ucl = kNotComputed, lcl = kNotComputed;
  bool indicative = false;  // 2 to 24 values
};

// `has_tolerance` with the limits `low` to `high` of the deviation.
ProcessCapability process_capability(const Individuals& values, bool has_tolerance, double low, double high);

// The conventions of a type-1 study: Cg = share T / (spread s) and
// Cgk = (share / 2 T - |bias|) / (spread / 2 s).
struct Study {
  double reference_deg = 0;  // the master's calibrated included angle
  double share = 0.2;
  double spread = 6;
};

// A type-1 study over the readings' deviations from the master's reference,
// seconds of arc, against a tolerance T wide (seconds of arc). NaN for what
// cannot be computed: s, Cg and Cgk below 2 readings, Cg and Cgk when s is
// 0. Capable when both indices are at least 1.33.
struct Type1Result {
  std::size_t n = 0;
  double mean_deg = kNotComputed, bias = kNotComputed, s = kNotComputed;
  double cg = kNotComputed, cgk = kNotComputed;
  bool capable = false;
  bool few = false;  // fewer than 25 readings
};

Type1Result type1_study(const Individuals& deviations, const Study& study, double tolerance_width);

}  // namespace taper

#endif  // REPORT_FIGURES_CAPABILITY_HPP
