// The console side of a measurement: the four prompts, the result lines and
// the end of the run, shared by the programs that measure a taper.
#ifndef TAPER_DIALOGUE_HPP
#define TAPER_DIALOGUE_HPP

#include "taper/measurement.hpp"

namespace taper {

// Asks for the four readings through the value library, each with its
// default.
SphereReadings ask_readings();

// The half-angle and included-angle lines, after a line end, each ratio
// labelled `ratio_unit` (at most 15 bytes). Each line holds a finite double
// under "%.4lf", at most 309 digits and its decimals, so 1024 bytes hold
// both.
struct ResultLines {
  char text[1024];
};
ResultLines result_lines(const Measurement& m, const char* ratio_unit = "in/in");

// Writes the result lines.
void print_results(const Measurement& m);

// Writes why there is no finite result on stderr, as "program: why; ...",
// and ends the run: returns 1.
int fail(const char* program, const char* why);

// Flushes stdout and returns `status`, or 1 after "program: write error: ..."
// on stderr when any write of the run failed: a transcript that did not
// reach its reader is no success.
int finish(const char* program, int status);

// The whole run of taper on stdin, stdout and stderr; returns the exit status.
int run_taper();

}  // namespace taper

#endif  // TAPER_DIALOGUE_HPP
