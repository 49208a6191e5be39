/*
 * Turns a stream of single values into capability figures without storing them. The accumulator
 * keeps running sums, so values must be added in their measured order before either study reads
 * it. Both studies fill a result whose figures start as NaN and return early when there are too
 * few values.
 */
#include "report/figures/capability.hpp"

#include <algorithm>
#include <cmath>

#include "report/figures/units.hpp"

namespace taper {

void Individuals::add(double x) {
  if (n_ > 0) ranges_ += std::fabs(x - last_);
  last_ = x;
  ++n_;
  // The step uses the old mean and the next product the new one: 1 then 3 gives mean 2 and squares
  // 2 * 1 = 2.
  const double step = x - mean_;
  mean_ += step / static_cast<double>(n_);
  squares_ += step * (x - mean_);
}

double Individuals::mean() const { return n_ > 0 ? mean_ : kNotComputed; }

double Individuals::s() const { return n_ > 1 ? std::sqrt(squares_ / static_cast<double>(n_ - 1)) : kNotComputed; }

double Individuals::mean_moving_range() const { return n_ > 1 ? ranges_ / static_cast<double>(n_ - 1) : kNotComputed; }

namespace {

// An index of a spread sigma, or none where sigma is 0: every value alike
// proves no capability, it only hides the spread below the resolution.
double index(double numerator, double sigma) { return sigma > 0 ? numerator / sigma : kNotComputed; }

}  // namespace

ProcessCapability process_capability(const Individuals& values, bool has_tolerance, double low, double high) {
  ProcessCapability p;
  p.n = values.n();
  p.mean = values.mean();
  if (p.n < 2) return p;
  p.indicative = p.n < kFewValues;
  p.sigma_within = values.sigma_within();
  p.sigma_overall = values.s();
  p.ucl = p.mean + 3 * p.sigma_within;
  p.lcl = p.mean - 3 * p.sigma_within;
  if (!has_tolerance) return p;
  // Negative once the mean lies outside the limits, which makes Cpk and Ppk negative too.
  const double nearer = std::min(high - p.mean, p.mean - low);
  p.cp = index(high - low, 6 * p.sigma_within);
  p.cpk = index(nearer, 3 * p.sigma_within);
  p.pp = index(high - low, 6 * p.sigma_overall);
  p.ppk = index(nearer, 3 * p.sigma_overall);
  return p;
}

Type1Result type1_study(const Individuals& deviations, const Study& study, double tolerance_width) {
  Type1Result r;
  r.n = deviations.n();
  r.few = r.n < kFewValues;
  r.bias = deviations.mean();
  r.mean_deg = study.reference_deg + r.bias / kArcSecondsPerDegree;
  r.s = deviations.s();
  if (r.n < 2) return r;
  r.cg = index(study.share * tolerance_width, study.spread * r.s);
  // With share 0.2, T 100, spread 6, s 2 and bias 4, Cg is 20 / 12 = 1.67 but Cgk is (10 - 4) / 6
  // = 1, so not capable.
  r.cgk = index(study.share / 2 * tolerance_width - std::fabs(r.bias), study.spread / 2 * r.s);
  r.capable = r.cg >= kCapableIndex && r.cgk >= kCapableIndex;  // false where either is NaN
  return r;
}

}  // namespace taper
