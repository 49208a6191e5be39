#!/bin/sh
# The README's valueio example as it stands there: its C++ block compiled
# with its pkg-config line against the package installed in PREFIX, and
# run with the reply 12345. Exits 77 (skipped) without pkg-config.
#   readme_example.sh README PREFIX CXX [FLAGS...]
set -eu
readme=$1 prefix=$2 cxx=$3
shift 3
command -v pkg-config >/dev/null || { echo "SKIP: no pkg-config (Debian: apt-get install pkg-config)"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed -n '/^```cpp$/,/^```$/p' "$readme" | sed '1d;$d' >"$dir/app.cpp"
grep -q 'valueio::vin' "$dir/app.cpp" || { echo "no valueio example in $readme"; exit 1; }
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
cd "$dir"
# shellcheck disable=SC2046 # the README's line, word splitting and all
"$cxx" -std=c++17 "$@" app.cpp $(pkg-config --cflags --libs valueio) -o app
printf '12345\n' | ./app >out
printf 'Load [1 E3 N] ? Load = 12.345 E3 N\n' >expected
cmp expected out || { echo "the example printed:"; cat out; exit 1; }
