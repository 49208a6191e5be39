#include "report/figures/standard_tapers.hpp"

#include <cmath>
#include <numbers>

namespace taper {

namespace {

// Tapers given as a ratio 1:x of diameter to length change 12/x inches of
// diameter per foot.
constexpr double per_foot_of_ratio(double diameter, double length) { return 12.0 * diameter / length; }

constexpr StandardTaper kStandardTapers[] = {
    {"Morse 0", 0.62460, 0.3561, false},
    {"Morse 1", 0.59858, 0.475, false},
    {"Morse 2", 0.59941, 0.700, false},
    {"Morse 3", 0.60235, 0.938, false},
    {"Morse 4", 0.62326, 1.231, false},
    {"Morse 4-1/2", 0.6240, 1.500, false},
    {"Morse 5", 0.63151, 1.748, false},
    {"Morse 6", 0.62565, 2.494, false},
    {"Morse 7", 0.62400, 3.270, false},
    {"Jacobs 0", 0.5915, 0, false},
    {"Jacobs 1", 0.9251, 0, false},
    {"Jacobs 2", 0.9786, 0, false},  // the "2 Short" socket has the same taper, shorter
    {"Jacobs 3", 0.6390, 0, false},
    {"Jacobs 4", 0.6289, 0, false},
    {"Jacobs 5", 0.6201, 0, false},
    {"Jacobs 6", 0.6229, 0, false},
    {"Jacobs 33", 0.7619, 0, false},
    {"Brown & Sharpe 1", 0.5020, 0, false},
    {"Brown & Sharpe 2", 0.5020, 0, false},
    {"Brown & Sharpe 3", 0.5020, 0, false},
    {"Brown & Sharpe 4", 0.5024, 0, false},
    {"Brown & Sharpe 5", 0.5016, 0, false},
    {"Brown & Sharpe 6", 0.5033, 0, false},
    {"Brown & Sharpe 7", 0.5015, 0, false},
    {"Brown & Sharpe 8", 0.5010, 0, false},
    {"Brown & Sharpe 9", 0.5009, 0, false},
    {"Brown & Sharpe 10", 0.5161, 0, false},
    {"Brown & Sharpe 11", 0.5010, 0, false},
    {"Brown & Sharpe 12", 0.4997, 0, false},
    {"Brown & Sharpe 13", 0.5002, 0, false},
    {"Brown & Sharpe 14", 0.5000, 0, false},
    {"Brown & Sharpe 15", 0.5000, 0, false},
    {"Jarno (1:20)", 0.600, 0, false},
    {"Metric, ISO 296 (1:20)", per_foot_of_ratio(1, 20), 0, false},
    {"Steep taper 7:24", 3.500, 0, false},
    {"7:24 size 30", 3.500, 1.250, true},
    {"7:24 size 40", 3.500, 1.750, true},
    {"7:24 size 50", 3.500, 2.750, true},
    {"HSK (1:10)", per_foot_of_ratio(1, 10), 0, false},
    {"Taper pin, inch", 0.25, 0, false},
    {"Taper pin, metric (1:50)", per_foot_of_ratio(1, 50), 0, false},
    {"Pipe thread, NPT (1:16)", 0.750, 0, false},
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::span<const StandardTaper> standard_tapers() { return kStandardTapers; }

const StandardTaper* find_standard(std::string_view name) {
  for (const StandardTaper& standard : kStandardTapers) {
    const std::string_view candidate = standard.name;
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < name.size(); ++i) same = lower(candidate[i]) == lower(name[i]);
    if (same) return &standard;
  }
  return nullptr;
}

double included_angle_of(double per_foot) { return 2 * std::atan(per_foot / 24) * (180 / std::numbers::pi); }

}  // namespace taper
