#!/usr/bin/env bash
# Makes the inspection records with taper-report and prints them with
# headless Chromium into DIR (a new temporary folder, named at the end, by
# default; "docs" refreshes the copies kept here): the Morse 2 socket's record
# as HTML, as PDF on US Letter and on A4 (record.pdf, record-a4.pdf) and as
# a picture of its printed page (record.png); the record of twenty sockets
# measured three times each (sockets.csv) as HTML and as PDF on both papers
# (batch-record.pdf, batch-record-a4.pdf). The record leaves the paper to
# the printer, so each paper is asked for here. Exits 77 when Chromium or
# pdftoppm is not installed or Chromium cannot start (as an ordinary user
# where its sandbox is refused, say), with the reason.
#   docs/records.sh TAPER_REPORT [DIR]
set -uo pipefail
case $1 in */*) report=$(realpath "$1") ;; *) report=$1 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
dir=${2:-}
if [ -z "$dir" ]; then
  dir=$(mktemp -d)
  echo "records written to $dir"
fi
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: no chromium on PATH (Debian: apt-get install chromium)"
  exit 77
fi
command -v pdftoppm >/dev/null || { echo "SKIP: no pdftoppm (Debian: poppler-utils)"; exit 77; }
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
# A browser that cannot start here prints no page at all, whatever its
# status says.
print probe --dump-dom 'data:text/html,<p>started</p>'
if ! grep -q '<p>started</p>' "$scratch/probe.log"; then
  echo "SKIP: chromium cannot start here:"
  tail -n 5 "$scratch/probe.log"
  exit 77
fi
# PAGE PAPER PDF: the page printed on that paper.
print_on() {
  sed "s|@page {|@page { size: $2;|" "$1" >"$scratch/$2-$(basename "$1")"
  print "$2-$(basename "$3")" --print-to-pdf="$3" "file://$scratch/$2-$(basename "$1")"
}
date=2026-12-22T09:00:00Z
who=(--date "$date" --operator 'A. Machinist' --customer 'Acme Tools Ltd' --order 'PO 2026-118'
     --drawing '4711 rev C' --spheres-id 'SP-0.600/0.675 #3' --gauge-id 'DG-12')
"$report" -f html "${who[@]}" --part 'Socket 7, Morse 2' --standard 'Morse 2' --tolerance=-10:0 \
  0.600 1.6982 0.675 0.1588 >"$dir/record.html"
[ $? -eq 4 ] || { echo "taper-report did not give the in-doubt status 4"; exit 1; }
# Run beside the batch, so that the record names it as docs/sockets.csv and
# not by a path of the machine that made it.
(cd "$here/.." && "$report" --batch docs/sockets.csv -f html "${who[@]}" --part 'Sockets, Morse 2' \
  --standard 'Morse 2' --tolerance=40) >"$dir/batch-record.html"
[ $? -eq 3 ] || { echo "taper-report did not give the status 3 of a batch with bores out of tolerance"; exit 1; }
if ! print_on "$dir/record.html" letter "$dir/record.pdf"; then
  echo "SKIP: chromium could not start:"
  tail -n 5 "$scratch"/*.log
  exit 77
fi
print_on "$dir/record.html" A4 "$dir/record-a4.pdf" &&
  print_on "$dir/batch-record.html" letter "$dir/batch-record.pdf" &&
  print_on "$dir/batch-record.html" A4 "$dir/batch-record-a4.pdf" || {
  echo "chromium failed:"
  tail -n 5 "$scratch"/*.log
  exit 1
}
pdftoppm -r 80 -png -singlefile "$dir/record-a4.pdf" "$dir/record"
