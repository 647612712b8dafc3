#!/usr/bin/env bash
# check_layers.sh <layers.txt>
# Each line of layers.txt: <layer> <layers it may use, comma-separated> <objects,...>,
# lowest layer first. A symbol a layer needs must be defined by itself, by a layer
# it may use, or outside the platform; one defined only by another layer of the
# platform is a reach upwards (or sideways), and each is listed.
set -euo pipefail
list=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -a layers
while read -r layer sees objects; do
  [ -n "$layer" ] || continue
  layers+=("$layer")
  echo "$sees" | tr ',' '\n' | sed -e '/^$/d' -e '/^-$/d' -e 's#^display/sdl$#display_sdl#' -e 's#^display/wayland/.*#display_wayland#' -e 's#/.*##' | sort -u >"$work/$layer.sees"
  IFS=, read -r -a files <<<"$objects"
  # Defined: any kind but undefined; weak definitions count, since the linker takes them.
  nm --defined-only -P "${files[@]}" 2>/dev/null | awk 'NF >= 2 && $2 != "U" { print $1 }' |
    sort -u >"$work/$layer.defines"
  nm --undefined-only -P "${files[@]}" 2>/dev/null | awk 'NF >= 2 { print $1 }' |
    sort -u >"$work/$layer.needs"
done <"$list"

[ ${#layers[@]} -gt 1 ] || { echo "layers: no layers read from $list"; exit 1; }

failures=0
for layer in "${layers[@]}"; do
  # What the layer itself and the layers it may use define.
  cat "$work/$layer.defines" >"$work/allowed"
  while read -r below; do
    cat "$work/$below.defines" >>"$work/allowed"
  done <"$work/$layer.sees"
  sort -u -o "$work/allowed" "$work/allowed"
  comm -23 "$work/$layer.needs" "$work/allowed" >"$work/unmet"
  for other in "${layers[@]}"; do
    [ "$other" != "$layer" ] || continue
    comm -12 "$work/unmet" "$work/$other.defines" >"$work/reach"
    if [ -s "$work/reach" ]; then
      echo "layer $layer needs what only layer $other defines:"
      c++filt <"$work/reach" | sed 's/^/  /'
      failures=$((failures + 1))
    fi
  done
done

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "layers: ${#layers[@]} layers, every need met from below or outside the platform"
