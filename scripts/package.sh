#!/usr/bin/env bash
# Builds Pennora's Debian packages with debhelper (packaging/debian) into
# build/package/debs/: libpennora-platform1 (with the gradient and shaping modules),
# libpennora-access-module (the accessibility module), libpennora-banner1,
# libpennora-dev, pennora (the tester and pennora-shot) and their -dbgsym
# packages.
#   ./scripts/package.sh          build the packages
#   ./scripts/package.sh --check  build them, then check them as Debian and a
#       user would: lintian -I -E --pedantic (no error or warning, no info that
#       is not explained below), hardening-check on every program and library,
#       the detached debug information, each package unpacked into a temporary
#       root (pennora-shot run from there with and without the gradient module,
#       the example host built against it), the desktop entry, AppStream data
#       and manual pages validated; then, as root (or through sudo), the
#       packages installed for real: the example host built against
#       libpennora-dev alone and run without the tester installed, the tester
#       installed and run, and everything purged again without a trace. That
#       last part refuses to run while any of the packages is already installed.
# PENNORA_JOBS sets the build's parallel jobs (all processors by default).
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

./scripts/deps.sh packaging

# debhelper builds a copy of the source tree (as it stands, changes included,
# without the build folders) with packaging/debian at its root, as Debian's
# source packages are laid out.
version=$(sed -n 's/^project(Pennora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog_version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
[ "$version" = "$changelog_version" ] ||
  { echo "pennora: packaging/debian/changelog is at $changelog_version, the project at $version" >&2; exit 1; }
out=build/package
rm -rf "$out"
mkdir -p "$out/source"
tar -c --exclude=./build --exclude=./.git . | tar -x -C "$out/source"
cp -r packaging/debian "$out/source/debian"
(
  cd "$out/source"
  export DEB_BUILD_OPTIONS="parallel=${PENNORA_JOBS:-$(nproc)}"
  dpkg-buildpackage -b -uc -us >../build.log 2>&1
) || { tail -n 15 "$out/build.log" | cut -c1-300 >&2; echo "pennora: the package build failed: $out/build.log" >&2; exit 1; }
mkdir -p "$out/debs"
mv "$out"/*.deb "$out/debs/"
debs=("$out"/debs/*.deb)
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

# lintian as a Debian packager runs it. The only note left: the libraries come
# with a shlibs file (each host depends on at least the version it was built
# against) instead of a symbols file, whose list of mangled C++ names would
# differ from one architecture to the next and go stale with each release.
explained_infos="no-symbols-control-file"
step "lintian -I -E --pedantic"
lintian -I -E --pedantic --fail-on none --tag-display-limit 0 "${debs[@]}" >"$out/lintian.log" 2>&1 ||
  { cat "$out/lintian.log"; failed "lintian did not run"; }
cat "$out/lintian.log"
! grep -q '^[EW]: ' "$out/lintian.log" || failed "lintian reports errors or warnings"
unexplained=$(grep '^[IPX]: ' "$out/lintian.log" | awk '{print $3}' | grep -vxF "$explained_infos" || true)
[ -z "$unexplained" ] || failed "lintian notes that nothing here explains: $(echo $unexplained)"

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
    usr/lib/$triplet/pennora-modules/pennora-access.so usr/lib/$triplet/pennora-modules/pennora-shaping.so \
    usr/include/pennora/PennoraWnd.h usr/lib/$triplet/cmake/Pennora/PennoraConfig.cmake \
    usr/lib/$triplet/pkgconfig/pennora.pc usr/share/man/man1/pennora-shot.1.gz \
    usr/share/doc/libpennora-dev/banner.md.gz usr/share/doc/libpennora-dev/examples/banner-host/host.cpp; do
  [ -e "$root/$path" ] || failed "the packages lack /$path"
done

# The accessibility libraries come with the module's package alone, which
# stays with the platform of its own build.
platform_depends=$(dpkg-deb -f "$(ls "$out"/debs/libpennora-platform1_*.deb)" Depends)
! grep -qE 'libatk|libglib|libgobject' <<<"$platform_depends" ||
  failed "libpennora-platform1 depends on the accessibility libraries: $platform_depends"
access_depends=$(dpkg-deb -f "$(ls "$out"/debs/libpennora-access-module_*.deb)" Depends)
[[ $access_depends == *"libpennora-platform1 (= $version)"* && $access_depends == *libatk-bridge* ]] ||
  failed "libpennora-access-module does not depend on its own platform and the bridge: $access_depends"

# Debian's usual hardening on every program and library: PIE, the stack
# protector, fortified calls, read-only relocations and immediate binding. The
# newer checkers also look for control flow marks, which a program carries only
# when every object linked into it does, the C library's start files included
# (Debian's do not), and for branch protection, which is arm64's. A library
# that calls only memcpy, memmove or memset with sizes unknown when compiled has
# no call the compiler could fortify, which hardening-check cannot tell from
# none built with fortification: that alone is accepted.
step "hardening-check"
extra=(--nocfprotection)
checker_help=$(hardening-check --help 2>&1 || true)
[[ $checker_help != *--nobranchprotection* ]] || extra+=(--nobranchprotection)
mapfile -t elves < <(find "$root" -type f \( -path '*/usr/bin/*' -o -name '*.so*' \) -not -path '*/usr/lib/debug/*')
[ ${#elves[@]} -ge 5 ] || failed "expected the programs, the libraries and the module, found: ${elves[*]}"
for elf in "${elves[@]}"; do
  hardening-check "${extra[@]}" "$elf" && continue
  hardening-check "${extra[@]}" --nofortify "$elf" >/dev/null || failed "hardening-check ${elf#"$root"}"
  report=$(hardening-check -v "${extra[@]}" "$elf" || true)
  unfortified=$(sed -n 's/^\tunprotected: //p' <<<"$report" | grep -vxE 'memcpy|memmove|memset' || true)
  [[ $report == *"only unprotected functions found"* && -z $unfortified ]] ||
    failed "hardening-check ${elf#"$root"}: not fortified: $unfortified"
  echo "pennora: ${elf#"$root"} calls only memcpy, memmove or memset of sizes not known when compiled"
done

step "the detached debug information"
for elf in "${elves[@]}"; do
  id=$(readelf -n "$elf" | sed -n 's/^ *Build ID: //p')
  [ -n "$id" ] || failed "${elf#"$root"} has no build id"
  debug=$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  [ -s "$debug" ] || failed "no -dbgsym package holds the debug information of ${elf#"$root"}"
  readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' || failed "$debug holds no debug information"
  ! readelf -S "$elf" | grep -q '\.debug_info' || failed "${elf#"$root"} is not stripped"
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
! grep -qE "pennora-access|libatk" "$work/loaded" || failed "pennora-shot loaded the accessibility module on its headless screen"
! grep -qE "pennora-shaping|libharfbuzz|libfribidi" "$work/loaded" ||
  failed "pennora-shot loaded the shaping module for text that needs none"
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
appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/*.xml || failed "appstreamcli validate"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || failed "man -l $page: $warnings"
  MANWIDTH=80 man -l "$page" | grep -q . || failed "man -l $page shows nothing"
done
# The packages installed for real, as a user installs them. Each step names the
# packages by their files, so apt takes these and no others.
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
packages=()
for deb in "${debs[@]}"; do
  packages+=("$(dpkg-deb -f "$deb" Package)")
done
# Installed or only its configuration left behind: dpkg knows of it.
installed() {
  dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -qvx not-installed
}
for package in "${packages[@]}"; do
  ! installed "$package" || failed "$package is installed already: remove it (apt remove --purge) before checking"
done
apt_install() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@" >"$work/apt.log" 2>&1 ||
    failed "apt-get install $*: $(tail -n 5 "$work/apt.log")"
}
# What exists before, so that the purge is judged on what the packages brought.
for deb in "${debs[@]}"; do
  dpkg-deb -c "$deb" | awk '{print substr($6, 2)}'
done | sed 's|/$||' | sort -u >"$work/files"
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || echo "$path"
done <"$work/files" >"$work/new-files"
purge() {
  local package present=()
  for package in "${packages[@]}"; do
    installed "$package" && present+=("$package")
  done
  [ ${#present[@]} -eq 0 ] ||
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove --purge -y -qq "${present[@]}" >"$work/apt.log" 2>&1
}
trap 'purge; rm -rf "$work"' EXIT

step "libpennora-dev alone installed, the example host built against it and run"
deb_of() {
  local deb
  for deb in "${debs[@]}"; do
    [ "$(dpkg-deb -f "$deb" Package)" = "$1" ] && { echo "$deb"; return; }
  done
  failed "no package $1"
}
apt_install "./$(deb_of libpennora-dev)" "./$(deb_of libpennora-platform1)" "./$(deb_of libpennora-banner1)"
! installed pennora || failed "installing libpennora-dev installed the tester"
cp -r /usr/share/doc/libpennora-dev/examples/banner-host "$work/installed-host"
cmake -S "$work/installed-host" -B "$work/installed-host/build" -G Ninja >/dev/null
cmake --build "$work/installed-host/build" >/dev/null
expect_host "$work/installed-host/build/banner_host" "CMake, installed"
make -s -C "$work/installed-host" >/dev/null
expect_host "$work/installed-host/banner_host" "pkg-config, installed"
loaded=$(ldd "$work/installed-host/banner_host" | sed -n 's/^\tlibpennora-banner\.so\.1 => \(.*\) (.*/\1/p')
[ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$(realpath "/usr/lib/$triplet/libpennora-banner.so.1")" ] ||
  failed "the installed host does not load the installed banner library: $loaded"

# What a Debian package of the host would depend on, as dpkg-shlibdeps reads it
# from the libraries' shlibs files.
mkdir -p "$work/shlibdeps/debian"
: >"$work/shlibdeps/debian/control"
host_depends=$(cd "$work/shlibdeps" && dpkg-shlibdeps -O "$work/installed-host/banner_host" 2>&1) ||
  failed "dpkg-shlibdeps on the installed host: $host_depends"
for library in libpennora-banner1 libpennora-platform1; do
  [[ $host_depends == *"$library (>= $version)"* ]] ||
    failed "a host built against the packages would not depend on $library (>= $version): $host_depends"
done

step "the tester installed and run, with its debug information"
others=()
for deb in "${debs[@]}"; do
  others+=("./$deb")
done
apt_install "${others[@]}"
/usr/bin/pennora-shot --window -o "$work/installed.png" >/dev/null || failed "the installed pennora-shot failed"
[ -s "$work/installed.png" ] || failed "the installed pennora-shot wrote no picture"
ldconfig -p | grep -q "libpennora-platform.so.1 " || failed "the library cache does not know the installed platform"

step "apt remove --purge, leaving nothing behind"
purge || failed "apt-get remove --purge: $(tail -n 5 "$work/apt.log")"
for package in "${packages[@]}"; do
  ! installed "$package" || failed "$package is still known to dpkg after the purge"
done
left=$(while read -r path; do [ -e "$path" ] || [ -L "$path" ] && echo "$path"; done <"$work/new-files" || true)
[ -z "$left" ] || failed "the purge left: $left"
! ldconfig -p | grep -q libpennora || failed "the library cache still names a Pennora library"

echo "pennora: package check passed: ${debs[*]}"
