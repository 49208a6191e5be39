#!/usr/bin/env bash
# The packager's route, tested: a build with the distribution's flags
# (dpkg-buildflags, hardening=+all), linked dynamically, installed to /usr,
# packaged by cpack into taper and libvalueio-dev; then a shared library
# build packaged into libvalueio1 and libvalueio-dev. Each package's contents
# are checked, lintian --pedantic must find nothing (where lintian is
# installed), hardening-check must find every protection in the programs
# (where it is installed), and consumers build against the unpacked
# packages through CMake and through pkg-config.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(cd "$build" && pwd)/package-test
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0
fail() {
  echo "$*"
  failed=1
}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
cppflags=$(dpkg-buildflags --get CPPFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
# packaged BUILD_DIR OPTIONS...: configures, builds and packages one tree.
packaged() {
  local tree=$scratch/$1
  shift
  CXXFLAGS="$cppflags $cxxflags" LDFLAGS="$ldflags" cmake -S "$source" -B "$tree" -G Ninja \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF "$@" >"$tree.configure.log"
  cmake --build "$tree" >"$tree.build.log"
  (cd "$tree" && cpack -G DEB >cpack.log)
}
# holds DEB PATH...: each path stands in the package.
holds() {
  local deb=$1
  shift
  local contents
  contents=$(dpkg-deb -c "$deb")
  for path in "$@"; do
    grep -qE " \./${path#/}( -> .*)?\$" <<<"$contents" || fail "missing from $(basename "$deb"): $path"
  done
}
lint() {
  command -v lintian >/dev/null || return 0
  local report
  report=$(lintian --pedantic --no-tag-display-limit "$@" 2>&1 | grep -E '^[EW]: ' || true)
  [ -z "$report" ] || fail "lintian: $report"
}
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
version=$(sed -n '1s/^taper (\([^)]*\)).*/\1/p' "$source/changelog")

# The programs and the static library.
packaged static -DTAPER_STATIC=OFF
taper_deb=$scratch/static/taper_${version}_amd64.deb
dev_deb=$scratch/static/libvalueio-dev_${version}_amd64.deb
[ -f "$taper_deb" ] && [ -f "$dev_deb" ] || { ls "$scratch/static"; exit 1; }
holds "$taper_deb" /usr/bin/taper /usr/bin/taper-report /usr/share/man/man1/taper.1.gz \
  /usr/share/man/man1/taper-report.1.gz /usr/share/doc/taper/copyright /usr/share/doc/taper/changelog.gz
holds "$dev_deb" /usr/include/valueio/valueio.hpp "/usr/lib/$arch/libvalueio.a" \
  "/usr/lib/$arch/cmake/valueio/valueio-config.cmake" "/usr/lib/$arch/cmake/valueio/valueio-targets.cmake" \
  "/usr/lib/$arch/pkgconfig/valueio.pc" /usr/share/doc/libvalueio-dev/copyright \
  /usr/share/doc/libvalueio-dev/changelog.gz
dpkg-deb -f "$taper_deb" Depends | grep -q 'libc6' || fail "taper declares no Depends on libc6"
lint "$taper_deb" "$dev_deb"
root=$scratch/root
dpkg -x "$taper_deb" "$root"
dpkg -x "$dev_deb" "$root"
"$root/usr/bin/taper" </dev/null | grep -qx 'Taper half angle = 8.2132 deg = 0.1429 in/in' || fail "taper"
printf '\n\n\n\n' | "$root/usr/bin/taper-report" | grep -q '^  Steep taper 7:24 ' || fail "taper-report"
# hardening-check must say yes to the five properties that it can judge
# here. Control-flow protection it cannot: bookworm's crt1.o and crti.o carry
# no IBT/SHSTK note, so the linker marks no program, whatever its own code
# has; and its stack-clash test looks for an older compiler's probe loop.
# Those two are checked on the project's own objects instead.
if command -v hardening-check >/dev/null; then
  for program in taper taper-report; do
    report=$(hardening-check "$root/usr/bin/$program" || true)
    for property in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
        "Read-only relocations" "Immediate binding"; do
      grep -q "^ $property: yes" <<<"$report" || fail "hardening-check $program: $report"
    done
  done
fi
for object in $(find "$scratch/static" -name '*.cpp.o'); do
  readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' || fail "no control-flow protection in $object"
done
grep -q -- '-fstack-clash-protection' "$scratch/static/build.ninja" || fail "no stack-clash protection in the build"
cmake -S "$source/valueio/tests/install" -B "$scratch/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
"$scratch/consumer/consumer" | grep -qx 'Length = 1,234.5 mm' || fail "the CMake consumer"
c++ -std=c++17 -o "$scratch/pkg-consumer" "$source/valueio/tests/install/consumer.cpp" \
  $(PKG_CONFIG_PATH="$root/usr/lib/$arch/pkgconfig" pkg-config --cflags --libs valueio)
"$scratch/pkg-consumer" | grep -qx 'Length = 1,234.5 mm' || fail "the pkg-config consumer"

# The shared library: its own package, only the four routines exported.
packaged shared -DBUILD_SHARED_LIBS=ON -DTAPER_LIBRARY_ONLY=ON
lib_deb=$scratch/shared/libvalueio1_${version}_amd64.deb
shared_dev_deb=$scratch/shared/libvalueio-dev_${version}_amd64.deb
holds "$lib_deb" "/usr/lib/$arch/libvalueio.so.$version" "/usr/lib/$arch/libvalueio.so.1" \
  /usr/share/doc/libvalueio1/copyright /usr/share/doc/libvalueio1/changelog.gz
holds "$shared_dev_deb" "/usr/lib/$arch/libvalueio.so" /usr/include/valueio/valueio.hpp
lint "$lib_deb" "$shared_dev_deb"
shared_root=$scratch/shared-root
dpkg -x "$lib_deb" "$shared_root"
dpkg -x "$shared_dev_deb" "$shared_root"
so=$shared_root/usr/lib/$arch/libvalueio.so.1
objdump -p "$so" | grep -q 'SONAME *libvalueio.so.1$' || fail "no SONAME libvalueio.so.1"
exported=$(nm -DC --defined-only "$so" | awk '$2 == "T" { $1 = $2 = ""; print substr($0, 3) }' | sort | tr '\n' ';')
[ "$exported" = "valueio::cf(char const*);valueio::ndp(void const*, char const*);valueio::vin(char const*, void*, char const*, double, char const*);valueio::vpr(char const*, void const*, char const*);" ] ||
  fail "exported beyond the four routines: $exported"
c++ -std=c++11 -o "$scratch/shared-consumer" "$source/valueio/tests/install/consumer.cpp" \
  $(PKG_CONFIG_PATH="$shared_root/usr/lib/$arch/pkgconfig" pkg-config --cflags --libs valueio)
LD_LIBRARY_PATH="$shared_root/usr/lib/$arch" "$scratch/shared-consumer" | grep -qx 'Length = 1,234.5 mm' ||
  fail "the shared consumer"
[ $failed -eq 0 ] && echo "packages $(cd "$scratch" && ls static/*.deb shared/*.deb | tr '\n' ' '): all right"
exit $failed
