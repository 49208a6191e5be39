#!/bin/sh
# make_page.sh TEMPLATE MODULE PAGE: writes PAGE, the TEMPLATE with its
# marker lines "<!-- style -->", "<!-- module -->" and "<!-- script -->"
# each replaced by its element holding page.css, the module's script or
# page.js (those two beside TEMPLATE), so that the page holds everything
# it runs. A script that holds "</script" would end its element early.
set -eu
dir=$(dirname "$1")
for script in "$2" "$dir/page.js"; do
  if grep -qi '</script' "$script"; then
    echo "make_page.sh: $script holds '</script'" >&2
    exit 1
  fi
done
tmp="$3.tmp"
while IFS= read -r line; do
  case $line in
    '<!-- style -->') printf '<style>\n'; cat "$dir/page.css"; printf '</style>\n' ;;
    '<!-- module -->') printf '<script>\n'; cat "$2"; printf '\n</script>\n' ;;
    '<!-- script -->') printf '<script>\n'; cat "$dir/page.js"; printf '</script>\n' ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$1" >"$tmp"
mv "$tmp" "$3"
