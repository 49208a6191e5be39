// taper-report: the full report of a female taper measured with two
// spheres, for one bore or a batch of them.
#include "report/run.hpp"

int main(int argc, char** argv) { return taper::run_taper_report(argc, argv); }
