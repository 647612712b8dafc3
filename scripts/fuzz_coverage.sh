#!/usr/bin/env bash
# Line coverage that the fuzz corpora reach: builds the fuzz targets once more
# with clang's source-based coverage (build/fuzz-coverage), runs every input of
# each corpus once, and reports the lines of the folders the targets are for.
#   scripts/fuzz_coverage.sh [corpus root ...]
# Each target reads <root>/<target>/ of every root given (default: fuzz/corpus),
# so a corpus grown by a long run can be counted beside the committed one.
set -euo pipefail
roots=()
for root in "$@"; do roots+=("$(realpath "$root")"); done
cd "$(dirname "$0")/.."
[ ${#roots[@]} -gt 0 ] || roots=("$PWD/fuzz/corpus")
build=build/fuzz-coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPENNORA_BUILD_FUZZ=ON -DPENNORA_BUILD_TESTS=OFF -DPENNORA_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$build" --target fuzz_resources fuzz_banner_paint fuzz_tester_input
profiles="$PWD/$build/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=0"
for target in resources banner_paint tester_input; do
  corpora=()
  for root in "${roots[@]}"; do
    [ -d "$root/$target" ] && corpora+=("$root/$target")
  done
  # -runs=0 runs the inputs that are there and nothing else.
  LLVM_PROFILE_FILE="$profiles/$target-%p.profraw" "$build/bin/fuzz_$target" -runs=0 "${corpora[@]}" \
    >"$profiles/$target.log" 2>&1
done
# The targets' own functions share names (LLVMFuzzerTestOneInput), which makes
# llvm-cov warn of mismatched data; they lie outside the folders reported.
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
llvm-cov report "$build/bin/fuzz_tester_input" -object "$build/bin/fuzz_banner_paint" \
  -object "$build/bin/fuzz_resources" -object "$build/lib/libpennora-platform.so" \
  -object "$build/lib/libpennora-banner.so" -instr-profile "$profiles/all.profdata" \
  "$PWD/banner" "$PWD/platform/src/controls" "$PWD/platform/src/resources" | sed "s|^$PWD/||" | awk '
    # One line per folder: the lines of its files summed.
    $1 ~ /^(banner|platform\/src\/controls|platform\/src\/resources)\// {
      folder = $1; sub(/\/[^\/]*$/, "", folder)
      lines[folder] += $8; missed[folder] += $9
    }
    END {
      for (folder in lines)
        printf "%-26s %6d lines %6d missed %6.2f%%\n", folder, lines[folder], missed[folder],
               100 * (lines[folder] - missed[folder]) / lines[folder]
    }'
