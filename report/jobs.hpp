// A batch figured on several cores: one thread reads the rows into chunks
// of about 64 KiB of input, which end between groups where they can,
// workers figure each chunk's rows and write them in the report's format,
// and the run takes the rows back in the input's order, as from any source,
// with their bores and rows ready. What the run does with them, the groups,
// the tally, every message and the order of the output, stays its own, so
// the report is the same for any count of jobs.
#ifndef REPORT_JOBS_HPP
#define REPORT_JOBS_HPP

#include <memory>

#include "report/input/options.hpp"
#include "report/input/sources.hpp"
#include "report/writers/writer.hpp"

namespace taper {

// The jobs a run takes: --jobs, or else the processors available; 1 when
// standard input is a terminal and for a session, whose rows are answered
// one by one, and for anything but a batch.
unsigned jobs_for(const Options& options);

// `batch` read ahead and figured by `jobs` workers; with `write_ahead`,
// each row written ahead by a writer it makes, as the run's first writer
// would write it (a format whose rows depend on nothing but their bore).
// `hold`: rows of a group wait for the next, as the run's do with a
// standard. At most a few chunks per job are held at any time.
std::unique_ptr<Source> figure_ahead(std::unique_ptr<Source> batch, unsigned jobs, const RunInfo& run,
                                     MakeWriter write_ahead, bool hold);

}  // namespace taper

#endif  // REPORT_JOBS_HPP
