// taper: measures a female taper (a conical bore) with two precision spheres.
// One run is one measurement: a title, four prompts with defaults, and the
// half and included angles in degrees and as ratios.
#include "taper/dialogue.hpp"

int main() { return taper::run_taper(); }
