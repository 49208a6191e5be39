// What a run of taper-report does alike for one bore and for a batch: the
// readings' names and rules, a bore's report in the chosen format, the
// drawing's file.
#ifndef TAPER_RUN_COMMON_HPP
#define TAPER_RUN_COMMON_HPP

#include <string>
#include <string_view>

#include "taper/options.hpp"
#include "taper/reading.hpp"
#include "taper/report_format.hpp"

namespace taper {

inline constexpr const char* kProgram = "taper-report";

// The four readings in the order they are asked and written.
struct Prompt {
  const char* name;
  double SphereReadings::*reading;
  bool diameter;
};
inline constexpr Prompt kPrompts[] = {
    {"Diameter of small sphere", &SphereReadings::small_diameter, true},
    {"Depth to top of small sphere", &SphereReadings::small_depth, false},
    {"Diameter of large sphere", &SphereReadings::large_diameter, true},
    {"Depth to top of large sphere", &SphereReadings::large_depth, false},
};

// Why a text is not a reading of its kind, or empty when it is one.
std::string refusal(const Reading& reading, std::string_view text, bool diameter);

// A bore with its report and appraisal, or with the reason it has none.
Bore bore_of(std::string_view id, const SphereReadings& readings, const Options& options);

// A bore's report in the chosen format, for a single bore or a row of a
// batch (headed by its id and line in text); nothing for html, whose record
// is built apart.
void append_bore(std::string& out, const Bore& bore, const Options& options, std::size_t line);

// A group of repeated readings, after its rows.
void append_group(std::string& out, const Group& group, const Options& options);

// A bore that does not conform, or whose verdict is in doubt, ends the run
// with status 3.
bool fails_verdict(Verdict verdict);

// Writes a drawing into its file; false after a message when it cannot.
bool write_drawing(const char* path, const std::string& svg);

}  // namespace taper

#endif  // TAPER_RUN_COMMON_HPP
