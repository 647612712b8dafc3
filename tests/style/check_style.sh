#!/usr/bin/env bash
# The house style that a machine can hold the tree to (docs/STYLE.md): the
# layout .clang-format gives, and the few patterns the style rules out. Each
# finding is printed as file:line and what to do instead.
#   check_style.sh SOURCE_DIR
# Exits 77 (a skip for ctest) when clang-format is missing or is another major
# version than the one the tree is laid out with, whose layout differs.
set -uo pipefail
cd "$1" || exit 2
kFormatMajor=14

files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  find platform banner tester tests bench fuzz gradient examples \
    \( -path '*/corpus' -prune \) -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)

status=0
finding() { echo "$1"; status=1; }

# Layout: what clang-format would change.
if ! command -v clang-format >/dev/null; then
  echo "style: clang-format is not installed; layout not checked"
  layout=skipped
elif [ "$(clang-format --version | sed -E 's/.*version ([0-9]+).*/\1/')" != "$kFormatMajor" ]; then
  echo "style: clang-format $(clang-format --version | sed -E 's/.*version ([0-9.]+).*/\1/') lays out differently from $kFormatMajor; layout not checked"
  layout=skipped
else
  # One run over every file: each that would change is named in its warnings.
  while IFS= read -r file; do
    finding "$file: not laid out as .clang-format says; run clang-format -i $file"
  done < <(clang-format --dry-run "${files[@]}" 2>&1 | sed -nE 's/^([^:]+):[0-9]+:[0-9]+: warning: code should be clang-formatted.*/\1/p' | sort -u)
fi

# Patterns the style rules out, outside the tests' own fixtures.
check() { # check REGEX WHY PATH...
  local regex=$1 why=$2
  shift 2
  local hits
  hits=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' "$regex" "$@" 2>/dev/null)
  [ -z "$hits" ] || while IFS= read -r hit; do finding "${hit%%:*}:$(cut -d: -f2 <<<"$hit"): $why"; done <<<"$hits"
}
check '(^|[^_[:alnum:]])assert[[:space:]]*\(' \
  "plain assert vanishes from the optimised build; use PN_CHECK(condition, \"what went wrong\")" \
  platform/src banner tester gradient
check '#include[[:space:]]*<(cassert|assert\.h)>' "use core/check.h instead" platform/src banner tester gradient
check 'int64_t\{1\}[[:space:]]*<<[[:space:]]*28' \
  "the coordinate limit is named once, gdi::kCoordinateLimit (gdi/dc.h)" platform/src --exclude=dc.h
check 'clamp<int64_t>\(.*INT32_MIN, INT32_MAX\)' \
  "narrowing 64-bit coordinate arithmetic is pn::detail::saturate / add_saturated / subtract_saturated (platform/rects.h)" \
  platform/src banner tester gradient
check 'Part [0-9]+\.[0-9]+' "the project's code speaks for itself, not of the document it was built from" \
  platform banner tester gradient tests bench fuzz examples

if [ $status -eq 0 ] && [ "${layout:-}" = skipped ]; then
  exit 77
fi
[ $status -eq 0 ] && echo "style: ${#files[@]} files as the house style has them"
exit $status
