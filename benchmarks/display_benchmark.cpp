// The display's cost per call, over representative values and
// specifications, beside one snprintf("%.17g") of a double as the yardstick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "valueio/display.hpp"
#include "valueio/type_codes.hpp"
#include "valueio/valueio.hpp"

namespace {

// The fastest repetition: a busy machine only ever adds time, so the
// minimum is the steadiest figure of what a call costs.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

using valueio::detail::format_display;
using valueio::detail::kDisplaySize;
using valueio::detail::read_specification;
using valueio::detail::type_code;

// Doubles as a machinist's dialogue meets them, shown under "lf".
const double kDoubles[] = {0.5, 2.0, 0.75, 1.0, 0.1429, 8.21321070173817, 1234567.125, 1.0 / 3, 0.0001, 36.339};

// Doubles of a thousand and more, whose display under "lf" is grouped.
const double kLargeDoubles[] = {1234.5,  12345.678, 1234567.125,  98765.4321, 1000.0,
                                25400.0, 3.5e6,     123456789.25, 7777.77,    1000000000.5};

template <std::size_t N>
void DisplayTable(benchmark::State& state, const double (&values)[N], const char* spec) {
  char text[kDisplaySize];
  for (auto _ : state) {
    for (const double& value : values) {
      // The specification is read with every call, as vpr reads it.
      benchmark::DoNotOptimize(format_display(read_specification(spec), &value, text));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(N));
}

void DisplayDoubleLf(benchmark::State& state) { DisplayTable(state, kDoubles, "lf"); }
BENCHMARK(DisplayDoubleLf)->ComputeStatistics("min", fastest);

void DisplayDoubleLe(benchmark::State& state) { DisplayTable(state, kDoubles, "le"); }
BENCHMARK(DisplayDoubleLe)->ComputeStatistics("min", fastest);

void DisplayDoubleGrouped(benchmark::State& state) { DisplayTable(state, kLargeDoubles, "lf"); }
BENCHMARK(DisplayDoubleGrouped)->ComputeStatistics("min", fastest);

void Yardstick(benchmark::State& state) {
  // The longest finite result, such as -1.7976931348623157e+308, takes 24 characters and the
  // terminating null.
  char text[32];
  for (auto _ : state) {
    for (const double& value : kDoubles) {
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.17g", value));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(kDoubles)));
}
BENCHMARK(Yardstick)->ComputeStatistics("min", fastest);

// One display per case: integers, fixed-point doubles and floats,
// engineering rewrites and grouping.
struct Case {
  const char* label;
  const char* spec;
  // The member set must be the one that spec names, since the formatter gets only the union's
  // address and reads it by the type code.
  union {
    std::int16_t integer;
    std::int32_t long_integer;
    float single;
    double number;
  } value;
};
const Case kCases[] = {
    {"int 1234 d", "d", {.integer = 1234}},
    {"long -1234567 ld", "ld", {.long_integer = -1234567}},
    {"double 0.5 lf", "lf", {.number = 0.5}},
    {"double 1/3 lf", "lf", {.number = 1.0 / 3}},
    {"double 1234567.125 lf", "lf", {.number = 1234567.125}},
    {"float 0.1 f", "f", {.single = 0.1f}},
    {"float 123456.79 f", "f", {.single = 123456.79f}},
    {"double 12345 le", "le", {.number = 12345.0}},
    {"double 1.602176634e-19 le", "le", {.number = 1.602176634e-19}},
    {"float 3.4e38 e", "e", {.single = 3.4e38f}},
    {"double 1e15 lf", "lf", {.number = 1e15}},
    {"double 1234.5 %10.2lf", "%10.2lf", {.number = 1234.5}},
};

void Display(benchmark::State& state, const Case& c) {
  char text[kDisplaySize];
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_display(read_specification(c.spec), &c.value, text));
    benchmark::ClobberMemory();
  }
}

void Cf(benchmark::State& state) {
  for (auto _ : state) {
    for (const Case& c : kCases) benchmark::DoNotOptimize(type_code(c.spec));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(kCases)));
}
BENCHMARK(Cf)->ComputeStatistics("min", fastest);

void Ndp(benchmark::State& state) {
  for (auto _ : state) {
    for (const double& value : kDoubles) benchmark::DoNotOptimize(valueio::ndp(&value, "lf"));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(kDoubles)));
}
BENCHMARK(Ndp)->ComputeStatistics("min", fastest);

// Initializing this constant runs the lambda before main, which registers one benchmark per case
// by the time the library looks for them. It must stay below kCases, as constants in one file are
// initialized in order.
const bool kRegistered = [] {
  for (const Case& c : kCases)
    benchmark::RegisterBenchmark((std::string("Display/") + c.label).c_str(), Display, c)
        ->ComputeStatistics("min", fastest);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
