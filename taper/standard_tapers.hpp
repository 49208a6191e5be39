// Standard tapers as machining references publish them.
#ifndef TAPER_STANDARD_TAPERS_HPP
#define TAPER_STANDARD_TAPERS_HPP

#include <span>

namespace taper {

struct StandardTaper {
  const char* name;
  double per_foot;  // change of diameter per foot of length, in inches
};

// Every standard taper that the report compares a reading with.
std::span<const StandardTaper> standard_tapers();

}  // namespace taper

#endif  // TAPER_STANDARD_TAPERS_HPP
