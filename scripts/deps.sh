#!/usr/bin/env bash
# Installs the Debian packages that building and testing Pennora need, and only
# those that are missing. Says what it installs. Uses sudo when not root.
#   ./scripts/deps.sh             building and testing
#   ./scripts/deps.sh packaging   and making and checking the Debian packages
set -euo pipefail

packages=(
  cmake ninja-build g++ clang llvm pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core fonts-wqy-zenhei
  libharfbuzz-dev libfribidi-dev
  libsdl2-dev libx11-dev libpng-dev
  libwayland-dev wayland-protocols libxkbcommon-dev weston wl-clipboard
  libpixman-1-dev libcairo2-dev
  xvfb xdotool xclip x11-utils x11-xkb-utils openbox
  # clang's runtime (libFuzzer) without a version: each release's package
  # follows the clang that release ships, as "clang" above does.
  libclang-rt-dev
  libatk1.0-dev libatk-bridge2.0-dev at-spi2-core dbus dbus-x11 python3-pyatspi
  orca speech-dispatcher
)
if [ "${1:-}" = packaging ]; then
  # dpkg-buildpackage and debhelper build the packages; then the checkers
  # (hardening-check is in devscripts); make for the example host's pkg-config
  # build.
  packages+=(build-essential dpkg-dev debhelper file lintian devscripts desktop-file-utils appstream man-db make)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "pennora: installing missing Debian packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
