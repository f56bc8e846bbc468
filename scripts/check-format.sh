#!/usr/bin/env bash
# The format check: fails, naming the lines, when a tracked C++ source differs from what clang-format
# makes of it, when shellcheck finds fault with a script of scripts/ or tests/, or when clang-tidy
# finds a function too long or too involved (.clang-tidy) in a C++ file of src/, apps/ or tools/
# that the change touches and the build compiles: against the merge base with main, or the last
# commit when that is all there is (as in CI's fresh clone of main). MOLTIVAN_TIDY_BUILD names a
# configured build for clang-tidy's compile commands (build-test unless set; configured with the
# test preset if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.hpp' '*.h' '*.cc'
else
  find src apps tools tests fuzz benchmarks -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print0
fi | xargs -0 clang-format --dry-run --Werror

find scripts tests -name '*.sh' -print0 | xargs -0 shellcheck

git rev-parse --is-inside-work-tree > /dev/null 2>&1 || exit 0
base=$(git merge-base HEAD main 2>/dev/null || true)
if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
  base=$(git rev-parse --verify --quiet HEAD~1 || true)
fi
[ -n "$base" ] || exit 0
mapfile -t changed < <(git diff --name-only --diff-filter=AMR "$base" -- 'src/*.cpp' 'apps/*.cpp' 'tools/*.cpp')
[ ${#changed[@]} -gt 0 ] || exit 0
build=${MOLTIVAN_TIDY_BUILD:-build-test}
[ -f "$build/compile_commands.json" ] || cmake --preset test -B "$build" > /dev/null
# Only what this build compiles: a host whose headers it lacks (Emscripten's, Windows') is not in it.
mapfile -t changed < <(printf '%s\n' "${changed[@]}" |
  grep -Fx -f <(sed -n "s|^ *\"file\": \"$PWD/\(.*\)\",\?$|\1|p" "$build/compile_commands.json") || true)
[ ${#changed[@]} -gt 0 ] || exit 0
report=$(printf '%s\0' "${changed[@]}" |
  xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null || true)
found=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' <<< "$report" | sed "s|^$PWD/||" || true)
if [ -n "$found" ]; then
  echo "$found"
  echo "clang-tidy: split these functions (.clang-tidy has the limits)" >&2
  exit 1
fi
