#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for a bounded
# time from its committed corpus; any crash, leak or sanitizer report fails.
#   scripts/fuzz.sh [seconds per target, default 20] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
./scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(resources banner_paint banner_paint_scaled tester_input draw_differential code_page)
fi
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1"
# Undefined behaviour is a finding too: without this it is printed and the run
# goes on to pass.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  binary=build/fuzz/bin/fuzz_$target
  [ -x "$binary" ] || { echo "fuzz: no target $target"; exit 1; }
  mkdir -p "$work/$target"
  corpus=$target
  [ "$target" = banner_paint_scaled ] && corpus=banner_paint
  echo "fuzz: $target for ${seconds}s"
  # New inputs go to a scratch folder; the committed corpus is only read.
  status=0
  (cd "$work" && "$OLDPWD/$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 "$work/$target" "$OLDPWD/fuzz/corpus/$corpus") >"$work/$target.log" 2>&1 || status=$?
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$work/$target.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/$target.log"
    echo "fuzz: $target failed (exit $status); the input is above"
    exit 1
  fi
done
