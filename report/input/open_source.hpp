// The source of rows that the command line names.
#ifndef REPORT_INPUT_OPEN_SOURCE_HPP
#define REPORT_INPUT_OPEN_SOURCE_HPP

#include <cstdio>
#include <memory>

#include "report/input/options.hpp"
#include "report/input/sources.hpp"

namespace taper {

// The source that the options name: a batch file, a measuring session, the
// arguments or the prompts (on `prompts`, with the title); nullptr after a
// message when the batch or the session's file cannot be opened.
std::unique_ptr<Source> open_source(const Options& options, std::FILE* prompts);

}  // namespace taper

#endif  // REPORT_INPUT_OPEN_SOURCE_HPP
