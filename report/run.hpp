// taper-report from its command line to its exit status: the options
// resolved, a source of rows, the figures of each row, every writer.
#ifndef REPORT_RUN_HPP
#define REPORT_RUN_HPP

namespace taper {

// The whole run on stdin, stdout and stderr; returns the exit status.
int run_taper_report(int argc, char** argv);

}  // namespace taper

#endif  // REPORT_RUN_HPP
