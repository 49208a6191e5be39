/*
 * Holds a fixed table of taper names with their change of diameter in inches per foot, and hands
 * it out as a read-only view. Entries known by a ratio are worked out at compile time, the others
 * are written as figures per foot.
 */
#include "taper/standard_tapers.hpp"

namespace taper {

namespace {

// Tapers given as a ratio 1:x of diameter to length change 12/x inches of
// diameter per foot.
constexpr double per_foot_of_ratio(double diameter, double length) { return 12.0 * diameter / length; }

// The ratio 7:24 becomes 12 * 7 / 24 = 3.5 and 1:50 becomes 0.24. The order of the rows matters:
// Morse 4-1/2 and Morse 7 have the same taper, and the report's test expects the earlier row to
// win such a tie.
constexpr StandardTaper kStandardTapers[] = {
    {"Morse 0", 0.62460},
    {"Morse 1", 0.59858},
    {"Morse 2", 0.59941},
    {"Morse 3", 0.60235},
    {"Morse 4", 0.62326},
    {"Morse 4-1/2", 0.6240},
    {"Morse 5", 0.63151},
    {"Morse 6", 0.62565},
    {"Morse 7", 0.62400},
    {"Jacobs 0", 0.5915},
    {"Jacobs 1", 0.9251},
    {"Jacobs 2", 0.9786},
    {"Jacobs 2 Short", 0.9786},
    {"Jacobs 3", 0.6390},
    {"Jacobs 4", 0.6289},
    {"Jacobs 5", 0.6201},
    {"Jacobs 6", 0.6229},
    {"Jacobs 33", 0.7619},
    {"Brown & Sharpe 1", 0.5020},
    {"Brown & Sharpe 2", 0.5020},
    {"Brown & Sharpe 3", 0.5020},
    {"Brown & Sharpe 4", 0.5024},
    {"Brown & Sharpe 5", 0.5016},
    {"Brown & Sharpe 6", 0.5033},
    {"Brown & Sharpe 7", 0.5015},
    {"Brown & Sharpe 8", 0.5010},
    {"Brown & Sharpe 9", 0.5009},
    {"Brown & Sharpe 10", 0.5161},
    {"Brown & Sharpe 11", 0.5010},
    {"Brown & Sharpe 12", 0.4997},
    {"Brown & Sharpe 13", 0.5002},
    {"Brown & Sharpe 14", 0.5000},
    {"Brown & Sharpe 15", 0.5000},
    {"Jarno (1:20)", 0.600},
    {"Metric, ISO 296 (1:20)", per_foot_of_ratio(1, 20)},
    {"Steep taper 7:24", per_foot_of_ratio(7, 24)},
    {"HSK (1:10)", per_foot_of_ratio(1, 10)},
    {"Taper pin, inch", 0.25},
    {"Taper pin, metric (1:50)", per_foot_of_ratio(1, 50)},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const StandardTaper> standard_tapers() { return kStandardTapers; }

}  // namespace taper
