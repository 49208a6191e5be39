// taper-report: the measurement of taper, then what a machinist asks next:
// the taper per foot, the included angle in degrees, minutes and seconds,
// the bore's diameter at the reference plane, where each sphere touches the
// wall, the nearest standard tapers and how far the reading can be trusted.
// One bore from the prompts or the command line, or a batch file of them, as
// text, CSV or JSON Lines.
#ifndef TAPER_REPORT_RUN_HPP
#define TAPER_REPORT_RUN_HPP

namespace taper {

// The whole run of taper-report with its command line, on stdin, stdout and
// stderr; returns the exit status: 0 all reported, 1 a reading or row
// refused, no finite result or a write error, 2 a usage error.
int run_taper_report(int argc, char** argv);

}  // namespace taper

#endif  // TAPER_REPORT_RUN_HPP
