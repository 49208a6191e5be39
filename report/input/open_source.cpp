/*
 * Tests the options in turn and opens the first input they name, falling back to the prompts.
 */
#include "report/input/open_source.hpp"

#include "report/input/batch_source.hpp"
#include "report/input/session.hpp"
#include "report/input/single_bore.hpp"

namespace taper {

std::unique_ptr<Source> open_source(const Options& options, std::FILE* prompts) {
  // parse_options refuses any two of session, batch and readings together, so the order here
  // settles no conflict.
  if (options.session != nullptr) return open_session(options, prompts);
  if (options.batch != nullptr) return open_batch(options);
  if (!options.readings.empty()) return open_arguments(options);
  return open_prompts(options, prompts);
}

}  // namespace taper
