#!/usr/bin/env bash
# Makes the golden pictures under tests/golden/pictures/ again from what the
# code draws now, then checks that the tests pass against them. Run it after a
# change that is meant to change how windows look; then look at every picture
# it names before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
./scripts/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target test_golden
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! PENNORA_UPDATE_GOLDENS=1 ctest --preset "$preset" -L golden -V >"$log" 2>&1; then
  cat "$log"
  echo "update-goldens: the golden tests failed while writing the pictures" >&2
  exit 1
fi
grep -E '^[0-9]+: wrote .*/tests/golden/pictures/' "$log" | sed -E 's/^[0-9]+: //' || true
ctest --preset "$preset" -L golden
echo
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  changed=$(git status --porcelain --untracked-files=all -- tests/golden/pictures)
  if [ -z "$changed" ]; then
    echo "No golden picture changed."
    exit 0
  fi
  echo "Golden pictures changed (against the last commit):"
  echo "$changed"
fi
echo
echo "Look at each changed picture (open the PNG) before committing it: a golden"
echo "picture is what the tests take as right from now on."
