#!/usr/bin/env bash
# The inspection records as a browser prints them: headless Chromium makes
# the PDFs and a screenshot, pdftotext must find the verdicts and the
# figures in them, on the default paper and on A4, and the screenshot must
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
expect() {  # FILE TEXT: the text stands in the PDF's words
  if ! pdftotext -layout "$dir/$1" "$dir/$1.txt" || ! grep -qF -- "$2" "$dir/$1.txt"; then
    echo "not in $1: $2"
    failed=1
  fi
}
expect record.pdf "IN DOUBT"
expect record.pdf "Taper included angle = 2.8615 deg = 0.0499 in/in"
expect record.pdf "0.7000 in"
expect record.pdf "A. Machinist"
for pdf in batch-record.pdf a4.pdf; do
  expect $pdf "DOES NOT CONFORM"
  expect $pdf "CONFORMS"
  expect $pdf "Bore A7 <&\"> (line 10)"
  expect $pdf "Group A5: 3 readings of one bore"
  expect $pdf "Page 1 of"
done
case "$(pdfinfo "$dir/a4.pdf")" in
  *"(A4)"*) ;;
  *) echo "a4.pdf is not on A4"; failed=1 ;;
esac
shot=$(stat -c %s "$dir/record.png")
blank=$(stat -c %s "$dir/blank.png")
[ "$shot" -gt $((4 * blank)) ] || { echo "the screenshot is blank ($shot bytes against $blank)"; failed=1; }
exit $failed
