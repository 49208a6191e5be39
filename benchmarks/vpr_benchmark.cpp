// vpr end to end: a name and ten doubles under "lf", "le" and grouped "lf"
// written to stdout, fully buffered into /dev/null, beside printf("%.17g")
// of the same ten values to the same stream. Each round times every case and
// its yardstick once, in a fresh random order, and keeps the ratio of the
// two; the median ratio over the rounds is the figure, the quartiles its
// spread.
//   vpr_benchmark [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "valueio/valueio.hpp"

namespace {

// Doubles as a machinist's dialogue meets them, and doubles of a thousand
// and more, whose display under "lf" is grouped: the display benchmark's.
const double kDoubles[] = {0.5, 2.0, 0.75, 1.0, 0.1429, 8.21321070173817, 1234567.125, 1.0 / 3, 0.0001, 36.339};
const double kLargeDoubles[] = {1234.5,  12345.678, 1234567.125,  98765.4321, 1000.0,
                                25400.0, 3.5e6,     123456789.25, 7777.77,    1000000000.5};

struct Case {
  const char* label;
  const double* values;
  const char* spec;
  double goal;
};
const Case kCases[] = {
    {"vpr of a double under \"lf\"", kDoubles, "lf", 0.6},
    {"the same under \"le\"", kDoubles, "le", 0.9},
    {"ten doubles of 1,000 and more under \"lf\", grouped", kLargeDoubles, "lf", 0.6},
};
constexpr int kCount = static_cast<int>(std::size(kCases));
constexpr int kValues = 10;
constexpr int kPasses = 400;  // over the ten values, per timing

long sink = 0;  // the routines' returns, kept so that no call is dropped

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double time_vpr(const Case& c) {
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int i = 0; i < kValues; ++i) sink += valueio::vpr("Length", &c.values[i], c.spec);
  }
  return seconds_since(start);
}

double time_printf(const Case& c) {
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int i = 0; i < kValues; ++i) sink += std::printf("%.17g", c.values[i]);
  }
  return seconds_since(start);
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 301;
  if (rounds < 1 || std::freopen("/dev/null", "w", stdout) == nullptr) {
    std::fprintf(stderr, "usage: vpr_benchmark [ROUNDS]\n");
    return 2;
  }
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

  // Jobs 0 to 2 time vpr under a case, 3 to 5 the case's yardstick.
  std::vector<int> order(2 * kCount);
  for (int j = 0; j < 2 * kCount; ++j) order[static_cast<std::size_t>(j)] = j;
  std::vector<std::vector<double>> ratios(kCount), vpr_ns(kCount), printf_ns(kCount);
  std::mt19937 random(20270103);
  for (int j = 0; j < 2 * kCount; ++j) j < kCount ? time_vpr(kCases[j]) : time_printf(kCases[j - kCount]);  // warm
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), random);
    double times[2 * kCount];
    for (const int j : order) times[j] = j < kCount ? time_vpr(kCases[j]) : time_printf(kCases[j - kCount]);
    for (int c = 0; c < kCount; ++c) {
      const auto k = static_cast<std::size_t>(c);
      ratios[k].push_back(times[c] / times[c + kCount]);
      vpr_ns[k].push_back(times[c] * 1e9 / (kPasses * kValues));
      printf_ns[k].push_back(times[c + kCount] * 1e9 / (kPasses * kValues));
    }
  }
  std::fflush(stdout);
  for (int c = 0; c < kCount; ++c) {
    const auto k = static_cast<std::size_t>(c);
    const double ratio = quantile(ratios[k], 0.5);
    std::fprintf(stderr, "%s: %.0f ns per call, printf %.0f ns, x%.2f (quartiles %.2f to %.2f; goal x%.1f)%s\n",
                 kCases[c].label, quantile(vpr_ns[k], 0.5), quantile(printf_ns[k], 0.5), ratio,
                 quantile(ratios[k], 0.25), quantile(ratios[k], 0.75), kCases[c].goal,
                 ratio <= kCases[c].goal ? "" : " MISSED");
  }
  return sink == 0;  // never: every call writes
}
