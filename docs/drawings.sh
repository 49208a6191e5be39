#!/usr/bin/env bash
# Makes the README's drawings with taper-report into DIR (docs/ by default):
# the Morse 2 socket's section and the run chart of a small batch.
#   docs/drawings.sh TAPER_REPORT [DIR]
set -euo pipefail
report=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=${2:-$here}
"$report" --svg "$dir/morse2-section.svg" --standard 'Morse 2' 0.600 1.6982 0.675 0.1588 >/dev/null
status=0
"$report" --batch "$here/shift.csv" --svg "$dir/run-chart.svg" --standard 'Morse 2' --tolerance=-30:20 \
  >/dev/null || status=$?
[ "$status" -eq 3 ]  # the batch holds bores that do not conform
