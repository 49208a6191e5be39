// Standard tapers as machining references publish them.
#ifndef REPORT_FIGURES_STANDARD_TAPERS_HPP
#define REPORT_FIGURES_STANDARD_TAPERS_HPP

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace taper {

struct StandardTaper {
  const char* name;
  double per_foot;           // change of diameter per foot of length, in inches
  double gauge_diameter;     // the diameter at the gauge line, in inches (millimetres when `metric`); 0 where none
                             // is published
  bool size_only;            // a size of a standard listed already: the same taper, so never "nearest"
  bool metric = false;       // the gauge diameter is given in millimetres
  const char* aliases = "";  // the other names a shop writes, separated by ", "
  double included_deg = 0;   // of a cone given by its included angle, whose per_foot is worked out from it
};

// Every standard taper that the report compares a reading with.
std::span<const StandardTaper> standard_tapers();

// The standard's other names, as the table spells them.
std::vector<std::string_view> aliases_of(const StandardTaper& standard);

// A name as it is matched: lower case, without spaces, hyphens or dots.
std::string match_key(std::string_view name);

// The standard of that name or one of its aliases, matched as match_key
// writes them ("mt-2", "MT 2" and "Morse2" are Morse 2), or nullptr.
const StandardTaper* find_standard(std::string_view name);

// A cone that a drawing names by its taper rather than a standard's name:
// "1:15" (1:x on diameter), "7deg" (the included angle) or "3.5deg/2" (the
// half angle), blanks and letter case aside; nullptr for any other text.
// It has no gauge diameter; the cone made lives as long as the program.
const StandardTaper* nominal_taper(std::string_view text);

// For a name that is no standard's: the one or two standards whose names
// or aliases are nearest to it, by edits of single letters. None when it is
// far from every name, or equally near to more than two.
std::vector<const StandardTaper*> similar_standards(std::string_view name);

// The included angle of a taper per foot on diameter, in degrees.
double included_angle_of(double per_foot);
// The same of a standard, worked out once for the whole table rather than
// for every bore that is compared with it.
double included_angle_of(const StandardTaper& standard);

}  // namespace taper

#endif  // REPORT_FIGURES_STANDARD_TAPERS_HPP
