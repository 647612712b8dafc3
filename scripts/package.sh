#!/usr/bin/env bash
# Builds Pennora's Debian packages, pennora and libpennora-dev, into
# build/package/debs/ (CPack's DEB generator, installed under /usr).
#   ./scripts/package.sh          build the packages
#   ./scripts/package.sh --check  build them, then check them as a user would:
#       lintian (no error), each unpacked into a temporary root with dpkg-deb,
#       the unpacked pennora-shot run with and without the gradient module, the
#       example host built against the unpacked tree through CMake and
#       pkg-config and run, the desktop entry, AppStream data and manual pages
#       validated.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

./scripts/deps.sh packaging

# Debian's build flags (hardening included) for the packages' build alone; CMake
# reads no CPPFLAGS, so they join the compiler flags.
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake --preset package >/dev/null
cmake --build --preset package
rm -rf build/package/debs
(cd build/package && cpack --config CPackConfig.cmake >/dev/null)
debs=(build/package/debs/*.deb)
for deb in "${debs[@]}"; do
  echo "pennora: made $deb"
done
$check || exit 0

failed() {
  echo "pennora: package check failed: $*" >&2
  exit 1
}
step() {
  echo "pennora: package check: $*"
}

step "lintian"
lintian --fail-on error --tag-display-limit 0 "${debs[@]}" || failed "lintian reports errors"

# The temporary root lies in the build folder rather than in /tmp, whose folder
# anybody may write to: the platform's module loader judges the folders a
# module lies in.
work=$(mktemp -d "$PWD/build/package/check.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$root"
done
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=$root/usr/lib/$triplet
for path in usr/bin/pennora usr/bin/pennora-shot usr/lib/$triplet/libpennora-platform.so.1 \
    usr/lib/$triplet/libpennora-banner.so.1 usr/lib/$triplet/pennora-modules/msimg32.so \
    usr/include/pennora/PennoraWnd.h usr/lib/$triplet/cmake/Pennora/PennoraConfig.cmake \
    usr/lib/$triplet/pkgconfig/pennora.pc usr/share/man/man1/pennora-shot.1.gz; do
  [ -e "$root/$path" ] || failed "the packages lack /$path"
done

# The unpacked programs must load the unpacked libraries and module, found from
# where they lie: the loader's log names every object it started.
shot() {
  LD_DEBUG=libs LD_DEBUG_OUTPUT=$work/loader "$root/usr/bin/pennora-shot" --window -o "$1" >/dev/null ||
    failed "the unpacked pennora-shot could not picture the tester"
  [ -s "$1" ] || failed "the unpacked pennora-shot wrote no picture"
  sed -n 's/.*calling init: //p' "$work"/loader.* | xargs -r realpath >"$work/loaded"
  rm -f "$work"/loader.*
  for library in libpennora-platform.so.1 libpennora-banner.so.1; do
    grep -qx "$(realpath "$libdir/$library")" "$work/loaded" ||
      failed "pennora-shot did not load the unpacked $library:"$'\n'"$(cat "$work/loaded")"
  done
}
step "the unpacked pennora-shot, with the gradient module"
shot "$work/with.png"
grep -qx "$(realpath "$libdir")/pennora-modules/msimg32.so" "$work/loaded" ||
  failed "pennora-shot did not load the unpacked gradient module"
step "the unpacked pennora-shot, without it"
mv "$libdir/pennora-modules/msimg32.so" "$work/msimg32.so"
shot "$work/without.png"
! grep -q "msimg32" "$work/loaded" || failed "pennora-shot loaded a gradient module that is not there"
mv "$work/msimg32.so" "$libdir/pennora-modules/msimg32.so"

expect_host() {
  local output
  output=$(BANNER_HOST_CHECK=1 "$1") || failed "the example host ($2) failed"
  for line in module=1 entry=1 references=1 docked=1 width=50 released=1 leaked=0; do
    grep -qx "$line" <<<"$output" || failed "the example host ($2) says, without $line:"$'\n'"$output"
  done
}
step "the example host through CMake"
cmake -S examples/banner-host -B "$work/host-cmake" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$work/host-cmake" >/dev/null
expect_host "$work/host-cmake/banner_host" CMake
step "the example host through pkg-config"
cp -r examples/banner-host "$work/host-pkg-config"
PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$libdir/pkgconfig \
  make -s -C "$work/host-pkg-config" "LDFLAGS=-Wl,-rpath,$libdir" >/dev/null
expect_host "$work/host-pkg-config/banner_host" pkg-config

step "the desktop entry, the AppStream data and the manual pages"
desktop-file-validate "$root"/usr/share/applications/*.desktop || failed "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.xml || failed "appstreamcli validate"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || failed "man -l $page: $warnings"
  MANWIDTH=80 man -l "$page" | grep -q . || failed "man -l $page shows nothing"
done
echo "pennora: package check passed: ${debs[*]}"
