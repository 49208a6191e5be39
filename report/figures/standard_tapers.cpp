#include "report/figures/standard_tapers.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <functional>
#include <iterator>
#include <system_error>

#include "report/figures/units.hpp"

namespace taper {

namespace {

// Tapers given as a ratio 1:x of diameter to length change 12/x inches of
// diameter per foot.
constexpr double per_foot_of_ratio(double diameter, double length) { return 12.0 * diameter / length; }

// A size keeps its family's taper. The gauge diameter of a Jarno size N is
// N/8 in at the large end; of a metric size N, N mm.
constexpr StandardTaper kStandardTapers[] = {
    // Morse: the gauge diameter at the socket's mouth. MK: as German shops write it.
    {"Morse 0", 0.62460, 0.3561, false, false, "MT0, MK0"},
    {"Morse 1", 0.59858, 0.475, false, false, "MT1, MK1"},
    {"Morse 2", 0.59941, 0.700, false, false, "MT2, MK2"},
    {"Morse 3", 0.60235, 0.938, false, false, "MT3, MK3"},
    {"Morse 4", 0.62326, 1.231, false, false, "MT4, MK4"},
    {"Morse 4-1/2", 0.6240, 1.500, false, false, "MT4-1/2, MK4-1/2"},
    {"Morse 5", 0.63151, 1.748, false, false, "MT5, MK5"},
    {"Morse 6", 0.62565, 2.494, false, false, "MT6, MK6"},
    {"Morse 7", 0.62400, 3.270, false, false, "MT7, MK7"},
    // Jacobs, for drill chucks: taper per foot to five decimals and the
    // diameter at the large end (the socket's mouth), as the handbooks'
    // table of Jacobs tapers gives them.
    {"Jacobs 0", 0.59145, 0.2500, false, false, "JT0"},
    {"Jacobs 1", 0.92508, 0.3840, false, false, "JT1"},
    {"Jacobs 2", 0.97861, 0.5590, false, false, "JT2"},
    {"Jacobs 2 Short", 0.97861, 0.5488, true, false, "JT2S, JT2 Short"},  // Jacobs 2's taper, shorter
    {"Jacobs 3", 0.63898, 0.8110, false, false, "JT3"},
    {"Jacobs 4", 0.62886, 1.1240, false, false, "JT4"},
    {"Jacobs 5", 0.62010, 1.4130, false, false, "JT5"},
    {"Jacobs 6", 0.62292, 0.6760, false, false, "JT6"},
    {"Jacobs 33", 0.76194, 0.6240, false, false, "JT33"},
    // Brown & Sharpe: taper per foot to five decimals, as the handbooks'
    // table of Brown & Sharpe tapers gives it.
    {"Brown & Sharpe 1", 0.5020, 0, false, false, "B&S 1"},
    {"Brown & Sharpe 2", 0.5020, 0, false, false, "B&S 2"},
    {"Brown & Sharpe 3", 0.5020, 0, false, false, "B&S 3"},
    {"Brown & Sharpe 4", 0.5024, 0, false, false, "B&S 4"},
    {"Brown & Sharpe 5", 0.5016, 0, false, false, "B&S 5"},
    {"Brown & Sharpe 6", 0.50329, 0, false, false, "B&S 6"},
    {"Brown & Sharpe 7", 0.50147, 0, false, false, "B&S 7"},
    {"Brown & Sharpe 8", 0.5010, 0, false, false, "B&S 8"},
    {"Brown & Sharpe 9", 0.50085, 0, false, false, "B&S 9"},
    {"Brown & Sharpe 10", 0.51612, 0, false, false, "B&S 10"},
    {"Brown & Sharpe 11", 0.5010, 0, false, false, "B&S 11"},
    {"Brown & Sharpe 12", 0.49973, 0, false, false, "B&S 12"},
    {"Brown & Sharpe 13", 0.5002, 0, false, false, "B&S 13"},
    {"Brown & Sharpe 14", 0.5000, 0, false, false, "B&S 14"},
    {"Brown & Sharpe 15", 0.5000, 0, false, false, "B&S 15"},
    {"Brown & Sharpe 16", 0.5000, 0, false, false, "B&S 16"},
    {"Brown & Sharpe 17", 0.5000, 0, false, false, "B&S 17"},
    {"Brown & Sharpe 18", 0.5000, 0, false, false, "B&S 18"},
    {"Jarno (1:20)", 0.600, 0, false, false, "Jarno"},
    {"Jarno 2", 0.600, 2 / 8.0, true},
    {"Jarno 3", 0.600, 3 / 8.0, true},
    {"Jarno 4", 0.600, 4 / 8.0, true},
    {"Jarno 5", 0.600, 5 / 8.0, true},
    {"Jarno 6", 0.600, 6 / 8.0, true},
    {"Jarno 7", 0.600, 7 / 8.0, true},
    {"Jarno 8", 0.600, 8 / 8.0, true},
    {"Jarno 9", 0.600, 9 / 8.0, true},
    {"Jarno 10", 0.600, 10 / 8.0, true},
    {"Jarno 11", 0.600, 11 / 8.0, true},
    {"Jarno 12", 0.600, 12 / 8.0, true},
    {"Jarno 13", 0.600, 13 / 8.0, true},
    {"Jarno 14", 0.600, 14 / 8.0, true},
    {"Jarno 15", 0.600, 15 / 8.0, true},
    {"Jarno 16", 0.600, 16 / 8.0, true},
    {"Jarno 17", 0.600, 17 / 8.0, true},
    {"Jarno 18", 0.600, 18 / 8.0, true},
    {"Jarno 19", 0.600, 19 / 8.0, true},
    {"Jarno 20", 0.600, 20 / 8.0, true},
    {"Metric, ISO 296 (1:20)", per_foot_of_ratio(1, 20), 0, false, false, "1:20"},
    {"Metric 4", per_foot_of_ratio(1, 20), 4, true, true, "ME4"},
    {"Metric 6", per_foot_of_ratio(1, 20), 6, true, true, "ME6"},
    {"Metric 80", per_foot_of_ratio(1, 20), 80, true, true, "ME80"},
    {"Metric 100", per_foot_of_ratio(1, 20), 100, true, true, "ME100"},
    {"Metric 120", per_foot_of_ratio(1, 20), 120, true, true, "ME120"},
    {"Metric 160", per_foot_of_ratio(1, 20), 160, true, true, "ME160"},
    {"Metric 200", per_foot_of_ratio(1, 20), 200, true, true, "ME200"},
    {"Steep taper 7:24", 3.500, 0, false, false, "7:24"},
    {"7:24 size 30", 3.500, 1.250, true, false, "SK30, ISO30, BT30, CAT30, NMTB30"},
    {"7:24 size 40", 3.500, 1.750, true, false, "SK40, ISO40, BT40, CAT40, NMTB40"},
    {"7:24 size 45", 3.500, 2.250, true, false, "SK45, ISO45, BT45, CAT45, NMTB45"},  // 57.15 mm
    {"7:24 size 50", 3.500, 2.750, true, false, "SK50, ISO50, BT50, CAT50, NMTB50"},
    {"7:24 size 60", 3.500, 4.250, true, false, "SK60, ISO60, BT60, CAT60, NMTB60"},  // 107.95 mm
    {"HSK (1:10)", per_foot_of_ratio(1, 10), 0, false, false, "HSK, 1:10"},
    {"Taper pin, inch", 0.25, 0, false},
    {"Taper pin, metric (1:50)", per_foot_of_ratio(1, 50), 0, false, false, "1:50"},
    {"Pipe thread, NPT (1:16)", 0.750, 0, false, false, "NPT"},
    {"Luer (6:100)", per_foot_of_ratio(6, 100), 0, false, false, "Luer, 6:100"},
    // ISO 1119's series of cones, those not named above: by ratio, and by
    // included angle (their taper per foot worked out from it).
    {"ISO 1119 1:3", per_foot_of_ratio(1, 3), 0, false, false, "1:3"},
    {"ISO 1119 1:5", per_foot_of_ratio(1, 5), 0, false, false, "1:5"},
    {"ISO 1119 1:12", per_foot_of_ratio(1, 12), 0, false, false, "1:12"},
    {"ISO 1119 1:15", per_foot_of_ratio(1, 15), 0, false, false, "1:15"},
    {"ISO 1119 1:30", per_foot_of_ratio(1, 30), 0, false, false, "1:30"},
    {"ISO 1119 1:100", per_foot_of_ratio(1, 100), 0, false, false, "1:100"},
    {"ISO 1119 1:200", per_foot_of_ratio(1, 200), 0, false, false, "1:200"},
    {"ISO 1119 1:500", per_foot_of_ratio(1, 500), 0, false, false, "1:500"},
    {"ISO 1119 30 deg", 0, 0, false, false, "30 deg", 30},
    {"ISO 1119 45 deg", 0, 0, false, false, "45 deg", 45},
    {"ISO 1119 60 deg", 0, 0, false, false, "60 deg", 60},  // centre holes
    {"ISO 1119 75 deg", 0, 0, false, false, "75 deg", 75},
    {"ISO 1119 90 deg", 0, 0, false, false, "90 deg", 90},  // countersinks
    {"ISO 1119 120 deg", 0, 0, false, false, "120 deg", 120},
};

// The table as the report reads it: a cone given by its included angle
// gets its taper per foot, 24 tan(angle / 2), when the table is first used.
const std::array<StandardTaper, std::size(kStandardTapers)>& table() {
  static const auto kTable = [] {
    std::array<StandardTaper, std::size(kStandardTapers)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i] = kStandardTapers[i];
      if (rows[i].included_deg > 0) rows[i].per_foot = 24 * std::tan(rows[i].included_deg / 2 / kDegreesPerRadian);
    }
    return rows;
  }();
  return kTable;
}

// The fewest edits of one letter (an insertion, a deletion, a change, or a
// swap of two neighbours) that make one text the other: "mores2" is one
// from "morse2".
std::size_t edits_between(std::string_view a, std::string_view b) {
  // Three rows of the edit table are enough: entry j of `row` is the cost of turning the first i
  // letters of a into the first j of b, `last` holds the same for i - 1 letters and `before` for i
  // - 2, which only the swap needs.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  // With no letters of a, the first j letters of b take j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      // In order: drop a letter of a, insert a letter of b, or pair the two letters, which is free
      // when they are equal.
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      // For "mores2" against "morse2", at i = j = 5 the pairs "es" and "se" cross, so the cost is
      // before[3] + 1 = 1, where two changes would cost 2. The tests on i and j come first because
      // they keep the indices in range and `before` holds no real row until i is 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], before[j - 2] + 1);
    }
    // The two swaps rotate the rows without copying: `last` moves to `before`, the finished `row`
    // to `last`, and the oldest becomes scratch that the next pass overwrites.
    before.swap(last);
    last.swap(row);
  }
  // The finished row is in `last` after the rotation; when a is empty the loop never runs and this
  // is b.size().
  return last[b.size()];
}

// The fewest edits from the key to the standard's name or to one of its aliases.
std::size_t edits_to(std::string_view key, const StandardTaper& standard) {
  std::size_t fewest = edits_between(key, match_key(standard.name));
  for (const std::string_view alias : aliases_of(standard))
    fewest = std::min(fewest, edits_between(key, match_key(alias)));
  return fewest;
}

}  // namespace

std::span<const StandardTaper> standard_tapers() { return table(); }

// The views point into the standard's own alias text, so nothing is copied but the list.
std::vector<std::string_view> aliases_of(const StandardTaper& standard) {
  std::vector<std::string_view> aliases;
  std::string_view rest = standard.aliases;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(", ");
    aliases.push_back(rest.substr(0, comma));
    // After the last alias the rest must be emptied explicitly: npos + 2 wraps round to 1, and the
    // loop would go on with the alias less its first letter.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
  }
  return aliases;
}

std::string match_key(std::string_view name) {
  std::string key;
  for (const char c : name) {
    if (c == ' ' || c == '-' || c == '.') continue;
    // Only A to Z are lowered, whatever the locale; other characters such as '&', ':' and '/'
    // stay, so "Morse 4-1/2" becomes "morse41/2".
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

const StandardTaper* find_standard(std::string_view name) {
  const std::string key = match_key(name);
  for (const StandardTaper& standard : table()) {
    if (match_key(standard.name) == key) return &standard;
    for (const std::string_view alias : aliases_of(standard)) {
      if (match_key(alias) == key) return &standard;
    }
  }
  return nullptr;
}

std::vector<const StandardTaper*> similar_standards(std::string_view name) {
  const std::string key = match_key(name);
  // A third of the name's letters may be wrong, and one at least.
  std::size_t fewest = std::max<std::size_t>(1, key.size() / 3);
  std::vector<const StandardTaper*> nearest;
  for (const StandardTaper& standard : table()) {
    const std::size_t edits = edits_to(key, standard);
    if (edits > fewest) continue;
    if (edits < fewest) nearest.clear();
    fewest = edits;
    nearest.push_back(&standard);
  }
  if (nearest.size() > 2) nearest.clear();  // too many to choose from: the list will tell
  return nearest;
}

namespace {

// A positive number that is the whole of `text`, or NaN.
double whole_number(std::string_view text) {
  double x = std::nan("");
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), x);
  return error == std::errc{} && end == text.data() + text.size() && x > 0 && std::isfinite(x) ? x : std::nan("");
}

}  // namespace

const StandardTaper* nominal_taper(std::string_view text) {
  std::string key;  // blanks aside, in lower case, its decimal points kept
  for (const char c : text) {
    if (c != ' ' && c != '\t') key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view k = key;
  double per_foot = std::nan("");
  std::string name;
  if (k.starts_with("1:")) {
    const double x = whole_number(k.substr(2));
    per_foot = 12 / x;
    name = "1:" + std::string(k.substr(2));
  } else if (const std::size_t deg = k.find("deg"); deg != std::string_view::npos && deg > 0) {
    const std::string_view after = k.substr(deg + 3);
    const bool half = after == "/2";
    double angle = whole_number(k.substr(0, deg));
    if (!half && !after.empty()) angle = std::nan("");
    if (half) angle *= 2;
    if (angle < 180) per_foot = 24 * std::tan(angle / 2 / kDegreesPerRadian);
    name = std::string(k.substr(0, deg)) + (half ? " deg half angle" : " deg");
  }
  if (!(per_foot > 0) || !std::isfinite(per_foot)) return nullptr;
  // Each cone and its name kept for the run, once however often it is asked
  // for (the page runs the program at every change of its form); a deque
  // never moves them.
  static std::deque<std::string> names;
  static std::deque<StandardTaper> cones;
  for (const StandardTaper& cone : cones) {
    if (cone.name == name) return &cone;
  }
  names.push_back(std::move(name));
  cones.push_back({names.back().c_str(), per_foot, 0, false});
  return &cones.back();
}

double included_angle_of(double per_foot) { return 2 * std::atan(per_foot / 24) * kDegreesPerRadian; }

double included_angle_of(const StandardTaper& standard) {
  const auto& rows = table();
  static const auto kAngles = [&rows] {
    std::array<double, std::size(kStandardTapers)> angles{};
    for (std::size_t i = 0; i < angles.size(); ++i) angles[i] = included_angle_of(rows[i].per_foot);
    return angles;
  }();
  // A standard of the table by its place; any other (a test's own) worked out.
  const std::less<const StandardTaper*> before;
  if (before(&standard, rows.data()) || !before(&standard, rows.data() + rows.size())) {
    return included_angle_of(standard.per_foot);
  }
  return kAngles[static_cast<std::size_t>(&standard - rows.data())];
}

}  // namespace taper
