#include "report/figures/form.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "report/figures/units.hpp"

namespace taper {

namespace {

struct Means {
  double r, c;  // the mean radius and centre depth
  double srr;   // sum of (r - mean r)^2
};

Means means_of(std::span<const Sphere> spheres) {
  Means m{0, 0, 0};
  const double n = static_cast<double>(spheres.size());
  for (const Sphere& s : spheres) {
    m.r += s.d / 2 / n;
    m.c += (s.h + s.d / 2) / n;
  }
  for (const Sphere& s : spheres) m.srr += (s.d / 2 - m.r) * (s.d / 2 - m.r);
  return m;
}

// u^2 of a figure per unit u^2 of one kind of reading, whose sensitivities
// to the readings of that kind are `g`, every pair correlated by r.
double per_u2(const std::vector<double>& g, double r) {
  const double squares = std::inner_product(g.begin(), g.end(), g.begin(), 0.0);
  const double sum = std::accumulate(g.begin(), g.end(), 0.0);
  return squares + r * (sum * sum - squares);
}

// u^2 of a figure whose sensitivities to the depths are `gh` and to the
// diameters `gd`.
double variance(const std::vector<double>& gh, const std::vector<double>& gd, const ReadingUncertainty& u) {
  return u.u_depth * u.u_depth * per_u2(gh, u.r_depth) + u.u_diameter * u.u_diameter * per_u2(gd, u.r_diameter);
}

double largest_magnitude(const std::vector<double>& g) {
  double most = 0;
  for (const double x : g) most = std::max(most, std::fabs(x));
  return most;
}

// The spheres of one diameter, which are repeated readings of one place:
// the mean of their centres.
struct Place {
  double d;
  std::vector<std::size_t> spheres;
};

// The spheres by their diameters, smallest first, those of one diameter
// together.
std::vector<Place> places_of(std::span<const Sphere> spheres) {
  std::vector<Place> places;
  for (std::size_t k = 0; k < spheres.size(); ++k) {
    auto at = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.d == spheres[k].d; });
    if (at == places.end()) at = places.insert(places.end(), Place{spheres[k].d, {}});
    at->spheres.push_back(k);
  }
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.d < b.d; });
  return places;
}

// The two-sphere half angle between places a and b (a the smaller), each
// place's centre the mean of its spheres', and where its sensitivities go,
// added with `sign`: s = (r_b - r_a) / (c_a - c_b).
double pair_half_angle(std::span<const Sphere> spheres, const Place& a, const Place& b, double sign,
                       std::vector<double>& gh, std::vector<double>& gd) {
  const auto centre = [&](const Place& p) {
    double sum = 0;
    for (const std::size_t k : p.spheres) sum += spheres[k].h + spheres[k].d / 2;
    return sum / static_cast<double>(p.spheres.size());
  };
  const double L = centre(a) - centre(b), delta = b.d / 2 - a.d / 2;
  const double s = delta / L;
  const double scale = sign / std::sqrt(1 - s * s);  // of asin
  // A reading of a place of m spheres moves its mean by 1/m of itself.
  const auto spread = [&](const Place& p, double by_depth, double by_diameter) {
    const double m = static_cast<double>(p.spheres.size());
    for (const std::size_t k : p.spheres) {
      gh[k] += scale * by_depth / m;
      gd[k] += scale * by_diameter / m;
    }
  };
  spread(a, -delta / (L * L), -(L + delta) / (2 * L * L));
  spread(b, delta / (L * L), (L + delta) / (2 * L * L));
  return std::asin(s);
}

}  // namespace

std::pair<std::size_t, std::size_t> smallest_and_largest(std::span<const Sphere> spheres) {
  std::size_t small = 0, large = 0;
  for (std::size_t k = 1; k < spheres.size(); ++k) {
    if (spheres[k].d < spheres[small].d) small = k;
    if (spheres[k].d > spheres[large].d) large = k;
  }
  return {small, large};
}

std::vector<std::size_t> order_by_size(std::span<const Sphere> spheres) {
  std::vector<std::size_t> order(spheres.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return spheres[a].d < spheres[b].d; });
  return order;
}

ConeFit fit_cone(std::span<const Sphere> spheres) {
  ConeFit fit{0, 0, 0, nullptr};
  const Means m = means_of(spheres);
  if (!(m.srr > 0)) {
    fit.failure = kSameDiameters;
    return fit;
  }
  double src = 0;
  for (const Sphere& s : spheres) src += (s.d / 2 - m.r) * (s.h + s.d / 2 - m.c);
  fit.B = src / m.srr;
  fit.A = m.c - fit.B * m.r;
  fit.sine = -1 / fit.B;
  if (!std::isfinite(fit.sine) || !std::isfinite(fit.A)) fit.failure = "the sphere centres lie at one depth";
  return fit;
}

bool valid_correlation(double r, std::size_t n) { return r <= 1 && (n < 2 || r >= -1 / static_cast<double>(n - 1)); }

FittedVariance fitted_variance(std::span<const Sphere> spheres, const ReadingUncertainty& u) {
  const ConeFit fit = fit_cone(spheres);
  const Means m = means_of(spheres);
  const std::size_t n = spheres.size();
  std::vector<double> gh(n), gd(n);
  // alpha = asin(-1/B); B = S_rc / S_rr. A depth moves its centre; a
  // diameter moves its radius and its centre by half of it each.
  const double dalpha = 1 / (fit.B * fit.B) / std::sqrt(1 - fit.sine * fit.sine);
  for (std::size_t k = 0; k < n; ++k) {
    const double r = spheres[k].d / 2, c = spheres[k].h + r;
    const double by_centre = (r - m.r) / m.srr;
    const double by_radius = ((c - m.c) - 2 * fit.B * (r - m.r)) / m.srr;
    gh[k] = dalpha * by_centre;
    gd[k] = dalpha * (by_radius + by_centre) / 2;
  }
  FittedVariance v;
  v.depths_per_u2 = per_u2(gh, u.r_depth);
  v.diameters_per_u2 = per_u2(gd, u.r_diameter);
  v.depths = u.u_depth * u.u_depth * v.depths_per_u2;
  v.diameters = u.u_diameter * u.u_diameter * v.diameters_per_u2;
  v.worst_depth = largest_magnitude(gh);
  v.worst_diameter = largest_magnitude(gd);
  return v;
}

double u_fitted_half_angle(std::span<const Sphere> spheres, const ReadingUncertainty& u) {
  const FittedVariance v = fitted_variance(spheres, u);
  return std::sqrt(v.depths + v.diameters);
}

Form bore_form(std::span<const Sphere> spheres, const ConeFit& fit, const ReadingUncertainty& u,
               std::span<SphereForm> out) {
  const double s = fit.sine;
  const double tangent = s / std::sqrt(1 - s * s);
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (std::size_t k = 0; k < spheres.size(); ++k) {
    const double r = spheres[k].d / 2;
    const double e = spheres[k].h + r - (fit.A + fit.B * r);
    out[k] = {spheres[k].h + r * (1 + s), e, e * tangent};
    low = std::min(low, e * s);
    high = std::max(high, e * s);
  }
  Form form;
  form.straightness = high - low;
  // The two smallest diameters and the two largest, each pair by the
  // two-sphere formula; with three the middle one is in both. Spheres of
  // one diameter count as one place, so that fewer than three diameters
  // measure no change.
  const std::vector<Place> places = places_of(spheres);
  const std::size_t n = places.size();
  if (n < 3) {
    form.angle_change_arcsec = form.u_angle_change_arcsec = std::nan("");
    return form;
  }
  std::vector<double> gh(spheres.size()), gd(spheres.size());
  const double mouth = pair_half_angle(spheres, places[n - 2], places[n - 1], 1, gh, gd);
  const double inner = pair_half_angle(spheres, places[0], places[1], -1, gh, gd);
  const double to_included_arcsec = 2 * kArcSecondsPerRadian;
  form.angle_change_arcsec = (mouth - inner) * to_included_arcsec;
  form.u_angle_change_arcsec = std::sqrt(variance(gh, gd, u)) * to_included_arcsec;
  return form;
}

std::vector<DeletedResidual> deleted_residuals(std::span<const Sphere> spheres, const ConeFit& fit) {
  const Means m = means_of(spheres);
  const std::size_t n = spheres.size();
  std::vector<double> e(n);
  double squares = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double r = spheres[k].d / 2;
    e[k] = spheres[k].h + r - (fit.A + fit.B * r);
    squares += e[k] * e[k];
  }
  const double none = std::nan("");
  std::vector<DeletedResidual> out(n, {none, none});
  for (std::size_t k = 0; k < n; ++k) {
    // Its leverage h = 1/n + (r - mean r)^2 / S_rr; 1 - h is 0 where the
    // others have one diameter.
    const double r = spheres[k].d / 2;
    const double rest = 1 - (1 / static_cast<double>(n) + (r - m.r) * (r - m.r) / m.srr);
    if (!(rest > 1e-9)) continue;
    out[k].residual = e[k] / rest;
    if (n < 4) continue;
    const double others = std::max(0.0, squares - e[k] * e[k] / rest) / static_cast<double>(n - 3);
    out[k].standardized = others > 0 ? e[k] / std::sqrt(others * rest) : e[k] == 0 ? 0 : HUGE_VAL;
  }
  return out;
}

const char* form_shape(double change, double U) {
  if (std::isnan(change)) return nullptr;
  // A change the report shows as 0.0" is no shape, whatever U.
  const double beyond = std::max(U, kShownChange);
  if (change > beyond) return "the angle grows toward the mouth (bell mouth)";
  if (change < -beyond) return "the angle shrinks toward the mouth";
  return "straight within the uncertainty";
}

}  // namespace taper
