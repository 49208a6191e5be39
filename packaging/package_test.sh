#!/usr/bin/env bash
# Builds the Debian package, checks what it holds, unpacks it into a scratch
# root and builds the installed-package consumer against that root.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$build/package-test
rm -rf "$scratch"
mkdir -p "$scratch"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >cpack.log)
deb=$(ls "$scratch"/*.deb)
dpkg-deb -c "$deb" >"$scratch/contents"
for path in ./usr/bin/taper ./usr/bin/taper-report ./usr/share/man/man1/taper.1.gz \
    ./usr/share/man/man1/taper-report.1.gz ./usr/include/valueio/valueio.hpp \
    ./usr/lib/libvalueio.a ./usr/lib/cmake/valueio/valueio-config.cmake \
    ./usr/lib/cmake/valueio/valueio-config-version.cmake ./usr/lib/cmake/valueio/valueio-targets.cmake; do
  grep -q " $path\$" "$scratch/contents" || { echo "missing from the package: $path"; cat "$scratch/contents"; exit 1; }
done

dpkg -x "$deb" "$scratch/root"
"$scratch/root/usr/bin/taper" </dev/null | grep -qx 'Taper half angle = 8.2132 deg = 0.1429 in/in'
"$scratch/root/usr/bin/taper-report" </dev/null | grep -q '^  Steep taper 7:24 '
cmake -S "$source/valueio/tests/install" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$scratch/root/usr" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
"$scratch/consumer/consumer" | grep -qx 'Length = 1,234.5 mm'
echo "package $(basename "$deb"): contents, taper and the consumer all right"
