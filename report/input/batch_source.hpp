// A batch file's rows as a source.
#ifndef REPORT_INPUT_BATCH_SOURCE_HPP
#define REPORT_INPUT_BATCH_SOURCE_HPP

#include <memory>

#include "report/input/options.hpp"
#include "report/input/sources.hpp"

namespace taper {

// Every row of the file that --batch names, "-" for standard input; nullptr
// after a message when it cannot be opened.
std::unique_ptr<Source> open_batch(const Options& options);

}  // namespace taper

#endif  // REPORT_INPUT_BATCH_SOURCE_HPP
