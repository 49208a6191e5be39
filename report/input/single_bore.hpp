// The sources of a single bore: its readings as arguments, or the prompts.
#ifndef REPORT_INPUT_SINGLE_BORE_HPP
#define REPORT_INPUT_SINGLE_BORE_HPP

#include <cstdio>
#include <memory>

#include "report/input/options.hpp"
#include "report/input/sources.hpp"

namespace taper {

// The readings given as arguments, as one row.
std::unique_ptr<Source> open_arguments(const Options& options);

// The prompts on `prompts`, after the title, as one row.
std::unique_ptr<Source> open_prompts(const Options& options, std::FILE* prompts);

}  // namespace taper

#endif  // REPORT_INPUT_SINGLE_BORE_HPP
