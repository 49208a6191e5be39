#!/usr/bin/env bash
# The inspection records as a browser prints them: headless Chromium makes
# the PDFs (docs/records.sh, and here a batch with refused rows and a bore
# in millimetres), each on US Letter and on A4. One bore takes one page on
# either, the README's sixty readings at most three; pdftotext must find the
# verdicts, the figures, every header field, the headline of an incomplete
# batch with the refused rows' lines and ids, the bores' ids along the run
# chart's axis and the signature lines; the picture of the printed page must
# not be blank. Exits 77 (skipped) where Chromium or poppler is missing.
#   print_records_test.sh TAPER_REPORT SOURCE_DIR
set -uo pipefail
report=$1
source=$2
command -v pdftotext >/dev/null || { echo "SKIP: no pdftotext (Debian: poppler-utils)"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$source/docs/records.sh" "$report" "$dir"
status=$?
[ $status -eq 0 ] || exit $status
failed=0

browser=$(command -v chromium || command -v chromium-browser)
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --no-pdf-header-footer --user-data-dir="$dir/profile")
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
print_on() {  # PAGE PAPER PDF
  sed "s|@page {|@page { size: $2;|" "$dir/$1" >"$dir/$2-$1"
  timeout 120 "$browser" "${flags[@]}" --print-to-pdf="$dir/$3" "file://$dir/$2-$1" >/dev/null 2>&1 ||
    { echo "chromium failed on $1"; failed=1; }
}
"$report" -f html --date 2026-12-22 --unit mm --standard 'HSK (1:10)' --tolerance 30 -- 32 76 40 -8 >"$dir/mm.html"
# Every header field at some length: the bore still takes one page.
"$report" -f html --date 2026-12-22T09:00:00Z --customer 'Acme Precision Tools and Spindles Ltd' \
  --order 'PO 2026-118/4711-A' --drawing '4711 rev C, sheet 2 of 3' --spheres-id 'SP-0.600/0.675 #3, cert. 2026-044' \
  --gauge-id DG-12 --operator 'A. Machinist' --part 'Socket 7' --standard 'Morse 2' --tolerance=-10:0 \
  0.600 1.6982 0.675 0.1588 >"$dir/long.html"
{
  cat "$source/docs/shift.csv"
  echo "B1,0.600,1.69x2,0.675,0.1588"
  echo "0.600,1.6982,0.675"
  echo "B3,0.600,1.6982,0.675,-0.5"
} >"$dir/incomplete.csv"
"$report" --batch "$dir/incomplete.csv" -f html --date 2026-12-22 --standard 'Morse 2' --tolerance=-30:20 \
  >"$dir/incomplete.html" 2>/dev/null
for paper in letter A4; do
  print_on mm.html $paper mm-$paper.pdf
  print_on long.html $paper long-$paper.pdf
  print_on incomplete.html $paper incomplete-$paper.pdf
done

expect() {  # PDF TEXT [PAGE]: the text stands in the PDF's words (on that page)
  local words=$dir/$1${3:+-$3}.txt
  [ -f "$words" ] || pdftotext -layout ${3:+-f $3 -l $3} "$dir/$1" "$words" 2>/dev/null
  if ! grep -qF -- "$2" "$words"; then
    echo "not in $1${3:+ (page $3)}: $2"
    failed=1
  fi
}
pages() { pdfinfo "$dir/$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }
at_most() {  # PDF PAGES
  local n
  n=$(pages "$1")
  [ -n "$n" ] && [ "$n" -le "$2" ] || { echo "$1 takes ${n:-no} pages, not at most $2"; failed=1; }
}

for pdf in record.pdf record-a4.pdf mm-letter.pdf mm-A4.pdf long-letter.pdf long-A4.pdf; do
  at_most $pdf 1
  expect $pdf "Measured by"
  expect $pdf "Checked by"
  expect $pdf "Date"
done
for pdf in record.pdf record-a4.pdf; do
  expect $pdf "IN DOUBT"
  expect $pdf "Taper included angle = 2.8615 deg = 0.0499 in/in"
  expect $pdf "0.7000 in"
  expect $pdf "The verdicts follow ISO 14253-1"  # what they mean
  for field in 'A. Machinist' 'Socket 7, Morse 2' 'Acme Tools Ltd' 'PO 2026-118' '4711 rev C' \
               'SP-0.600/0.675 #3' 'DG-12'; do
    expect $pdf "$field"
  done
done
expect mm-letter.pdf "41.252 mm"  # a length in millimetres to the micrometre
case "$(pdfinfo "$dir/record-a4.pdf")" in
  *"(A4)"*) ;;
  *) echo "record-a4.pdf is not on A4"; failed=1 ;;
esac

for pdf in batch-record.pdf batch-record-a4.pdf; do
  at_most $pdf 3
  expect $pdf "DOES NOT CONFORM"
  expect $pdf "IN DOUBT"
  expect $pdf "CONFORMS"
  expect $pdf "Page 1 of"
  expect $pdf "Acme Tools Ltd" 1
  expect $pdf "Bores reported" 1
  expect $pdf "Group S13: 3 readings of one bore"
  expect $pdf "Measured by" "$(pages $pdf)"
  # The run chart's axis on page 1 names every bore: its ids are the words
  # set upright there, taller than they are wide.
  ids=$(pdftotext -f 1 -l 1 -bbox "$dir/$pdf" - |
    awk -F'"' '/<word/ { if ($8 - $4 > $6 - $2) { w = $0; sub(/.*">/, "", w); sub(/<.*/, "", w); print w } }' |
    sort -u | tr '\n' ' ')
  for n in $(seq -w 1 20); do
    case " $ids" in
      *" S$n "*) ;;
      *) echo "$pdf: S$n is not on the run chart's axis (upright words: $ids)"; failed=1 ;;
    esac
  done
done

for pdf in incomplete-letter.pdf incomplete-A4.pdf; do
  expect $pdf "INCOMPLETE: 3 rows refused" 1
  expect $pdf "Line 11, id B1: '1.69x2' is not a number" 1
  expect $pdf "Line 12: expected 4 fields" 1
  expect $pdf "Line 13, id B3:" 1
  expect $pdf "Bore A7 <&\"> (line 10)"
  expect $pdf "Group A5: 3 readings of one bore"
  expect $pdf "Checked by"
done

# The picture of the printed page is not a blank page's.
echo '<!DOCTYPE html><html><head><title>blank</title></head><body></body></html>' >"$dir/blank.html"
print_on blank.html A4 blank.pdf
pdftoppm -r 80 -png -singlefile "$dir/blank.pdf" "$dir/blank"
shot=$(stat -c %s "$dir/record.png")
blank=$(stat -c %s "$dir/blank.png")
[ "$shot" -gt $((4 * blank)) ] || { echo "the picture of the record is blank ($shot bytes against $blank)"; failed=1; }
exit $failed
