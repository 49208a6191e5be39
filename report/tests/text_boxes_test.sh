#!/usr/bin/env bash
# Every text of the records and of the drawings, laid out by headless
# Chromium as it prints on A4 and on US Letter (text_boxes.js), stays inside
# the box that holds it and prints at 8 points or more. The cases hold the
# longest names: every standard's section in both units, long ids, every
# header field. Exits 77 (skipped) where Chromium is missing or cannot
# start (as an ordinary user where its sandbox is refused, say), with the
# reason.
#   text_boxes_test.sh TAPER_REPORT SOURCE_DIR
set -uo pipefail
report=$1
source=$2
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "SKIP: no chromium on PATH (Debian: apt-get install chromium)"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$dir/profile")
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
# A browser that cannot start here lays out no page at all, whatever its
# status says.
if ! timeout 120 "$browser" "${flags[@]}" --dump-dom 'data:text/html,<p>started</p>' >"$dir/probe.log" 2>&1 ||
  ! grep -q '<p>started</p>' "$dir/probe.log"; then
  echo "SKIP: chromium cannot start here:"
  tail -n 5 "$dir/probe.log"
  exit 77
fi
failed=0

# NAME WIDTH: the page NAME.html laid out WIDTH CSS pixels wide (180 mm is
# A4's width inside the record's margins, 186 mm US Letter's), checked.
check() {
  sed "s|</body>|<script>$(sed 's/[&|\\]/\\&/g' "$source/report/tests/text_boxes.js" | tr '\n' '\r')</script></body>|" \
    "$dir/$1.html" | tr '\r' '\n' >"$dir/$1-checked.html"
  local found
  found=$(timeout 120 "$browser" "${flags[@]}" --window-size="$2,1200" --dump-dom "file://$dir/$1-checked.html" 2>/dev/null |
    awk '/<pre id="box-check">/ { on = 1; sub(/.*<pre id="box-check">/, "") } on { print } /<\/pre>/ && on { exit }' |
    sed 's|</pre>.*||')
  if [ "$found" != "no text leaves its box" ]; then
    echo "$1 at $2 px:"
    echo "${found:-(no report: did Chromium run?)}"
    failed=1
  fi
}

# Every standard's section in both units, on one page of drawings.
names=$("$report" --list-standards --format json | sed -n 's/^{"name":"\([^"\\]*\)".*/\1/p')
[ "$(echo "$names" | wc -l)" -gt 30 ] || { echo "no standards listed:"; echo "$names"; exit 1; }
{
  echo '<!DOCTYPE html><html><head><title>sections</title></head><body>'
  while IFS= read -r name; do
    "$report" --svg "$dir/in.svg" --standard "$name" 0.600 1.6982 0.675 0.1588 >/dev/null
    "$report" --svg "$dir/mm.svg" --unit mm --standard "$name" -- 32 76 40 -8 >/dev/null
    sed 1d "$dir/in.svg" "$dir/mm.svg"
  done <<<"$names"
  echo '</body></html>'
} >"$dir/sections.html"

# The records: one bore in each unit, one that widens going in, with every
# header field at some length; a batch of groups; a batch with refused rows,
# long ids and the longest standard name, in full.
longest=$(echo "$names" | awk '{ print length, $0 }' | sort -n | tail -n 1 | cut -d' ' -f2-)
who=(--date 2026-12-22T09:00:00Z --operator 'A. Machinist of the second shift' --part 'Socket 7, Morse 2, hardened'
     --customer 'Acme Precision Tools and Spindles Ltd' --order 'PO 2026-118/4711-A' --drawing '4711 rev C, sheet 2 of 3'
     --spheres-id 'SP-0.600/0.675 #3, cert. 2026-044' --gauge-id 'DG-12, Mitutoyo-style height gauge')
"$report" -f html "${who[@]}" --standard 'Morse 2' --tolerance=-10:0 0.600 1.6982 0.675 0.1588 >"$dir/inch.html"
"$report" -f html "${who[@]}" --unit mm --standard 'HSK (1:10)' --tolerance 30 -- 32 76 40 -8 >"$dir/mm.html"
"$report" -f html "${who[@]}" --standard "$longest" --tolerance 30 0.5 1 0.75 2 >"$dir/widens.html" 2>/dev/null
"$report" --batch "$source/docs/sockets.csv" -f html "${who[@]}" --standard 'Morse 2' --tolerance 40 >"$dir/groups.html"
long=$(printf 'L%.0s' {1..300})
{
  cat "$source/docs/shift.csv"
  echo "Bore-with-an-id-of-forty-characters-0001,0.600,1.6982,0.675,0.1588"
  echo "Bore-with-an-id-of-forty-characters-0001,0.600,1.6990,0.675,0.1590"
  echo "$long,0.600,1.7080,0.675,0.1588"
  echo "B1,0.600,1.69x2,0.675,0.1588"
} >"$dir/long.csv"
"$report" --batch "$dir/long.csv" -f html "${who[@]}" --standard "$longest" --tolerance 30 --details all \
  >"$dir/long.html" 2>/dev/null

for page in sections inch mm widens groups long; do
  for width in 680 703; do check $page $width; done
done
exit $failed
