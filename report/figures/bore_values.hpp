// Each bore's id beside its value, for the ids beyond a batch's control
// limits. Kept in a spill, a temporary file: only what holds a batch's
// tally includes this.
#ifndef REPORT_FIGURES_BORE_VALUES_HPP
#define REPORT_FIGURES_BORE_VALUES_HPP

#include <string>
#include <string_view>
#include <vector>

#include "report/spill.hpp"

namespace taper {

// Each bore's id beside its value, in file order, for the ids beyond the
// control limits: those limits are known only at the end, so the pairs are
// kept, one per bore (never one per row: a group's mean is one), in a
// spill, so that a batch of any length takes the memory of one.
class BoreValues {
 public:
  void add(std::string_view id, double value);
  // The ids whose value lies above `ucl` or below `lcl`.
  std::vector<std::string> beyond(double lcl, double ucl) const;
  // The same one at a time, from the first after restart(): false once none
  // is left. For a list too long to hold.
  void restart() const { spill_.rewind(); }
  bool next_beyond(double lcl, double ucl, std::string& id) const;
  // Why ids may be missing ("" when none can be).
  const std::string& failure() const { return spill_.failure(); }

 private:
  mutable Spill spill_;  // each value and its id's length, then the id
};

}  // namespace taper

#endif  // REPORT_FIGURES_BORE_VALUES_HPP
