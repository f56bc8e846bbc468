#!/usr/bin/env bash
# Fails, naming the lines, when a tracked C++ source differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.hpp' '*.h' '*.cc'
else
  find src apps tools tests fuzz benchmarks -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print0
fi | xargs -0 clang-format --dry-run --Werror
