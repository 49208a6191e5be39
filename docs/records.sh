#!/usr/bin/env bash
# Makes the inspection records with taper-report and prints them with
# headless Chromium into DIR (docs/ by default): the Morse 2 socket's record
# as HTML and as a screenshot (record.png), the batch's record as HTML and
# as PDF (batch-record.pdf), on the default paper and on A4 (a4.pdf).
# Exits 77 when Chromium is not installed or cannot start.
#   docs/records.sh TAPER_REPORT [DIR]
set -uo pipefail
report=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=${2:-$here}
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: no chromium on PATH (Debian: apt-get install chromium)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# No background traffic, a profile of its own; as root Chromium will not
# start with its sandbox.
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --no-pdf-header-footer)
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
print() {  # NAME ARGUMENTS...: one Chromium run, its log kept apart
  local name=$1
  shift
  timeout 120 "$browser" "${flags[@]}" --user-data-dir="$scratch/profile-$name" "$@" >"$scratch/$name.log" 2>&1
}
date=2026-12-22T09:00:00Z
"$report" -f html --date "$date" --operator 'A. Machinist' --part 'Socket 7, Morse 2' --standard 'Morse 2' \
  --tolerance=-10:0 0.600 1.6982 0.675 0.1588 >"$dir/record.html"
[ $? -eq 4 ] || { echo "taper-report did not give the in-doubt status 4"; exit 1; }
"$report" --batch "$here/shift.csv" -f html --date "$date" --operator 'A. Machinist' --standard 'Morse 2' \
  --tolerance=-30:20 >"$dir/batch-record.html"
[ $? -eq 3 ] || { echo "taper-report did not give the status 3 of a batch with bores out of tolerance"; exit 1; }
sed 's|@page {|@page { size: A4;|' "$dir/batch-record.html" >"$scratch/a4.html"
echo '<!DOCTYPE html><html><head><title>blank</title></head><body></body></html>' >"$scratch/blank.html"
if ! print record --screenshot="$dir/record.png" --window-size=1000,1500 "file://$dir/record.html"; then
  echo "SKIP: chromium could not start:"
  tail -n 5 "$scratch/record.log"
  exit 77
fi
print blank --screenshot="$dir/blank.png" --window-size=1000,1500 "file://$scratch/blank.html" &&
  print batch --print-to-pdf="$dir/batch-record.pdf" "file://$dir/batch-record.html" &&
  print a4 --print-to-pdf="$dir/a4.pdf" "file://$scratch/a4.html" &&
  print single --print-to-pdf="$dir/record.pdf" "file://$dir/record.html" || {
  echo "chromium failed:"
  tail -n 5 "$scratch"/*.log
  exit 1
}
