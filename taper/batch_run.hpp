// taper-report's batch: every row of a CSV file reported as it is read, the
// bad ones named by their lines.
#ifndef TAPER_BATCH_RUN_HPP
#define TAPER_BATCH_RUN_HPP

#include "taper/options.hpp"

namespace taper {

// Reports the batch that the options name; returns the exit status.
int report_batch(const Options& options);

}  // namespace taper

#endif  // TAPER_BATCH_RUN_HPP
