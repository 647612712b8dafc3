#!/usr/bin/env bash
# Builds Pennora with the given preset (default: "default") and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
# The platform loads no module through a folder that others may write, so tests
# of the gradient module cannot pass in a tree under one such as /tmp.
dir=$PWD
while :; do
  if (( (8#$(stat -c %a "$dir") & 8#022) != 0 )); then
    echo "pennora: $dir may be written by others, so the platform refuses the modules built under it;" >&2
    echo "pennora: clone the repository into a folder of your own and run the tests there" >&2
    exit 2
  fi
  [ "$dir" = / ] && break
  dir=$(dirname "$dir")
done
./scripts/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
