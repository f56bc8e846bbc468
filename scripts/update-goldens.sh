#!/usr/bin/env bash
# Rewrites the goldens of one scenario that a run of the current build no longer matches (a snapshot
# only when its pixels differ) and shows what changed: for each snapshot that differs, its changed
# pixels in red over a pale copy of the old one go to BUILD_DIR/tests/golden-diff/SCENARIO/. Goldens
# no snap of the script makes any more are removed.
# Look at the pictures and at `git diff tests/scenarios/SCENARIO` before committing.
#   scripts/update-goldens.sh SCENARIO [BUILD_DIR]       (BUILD_DIR is build-test unless given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: update-goldens.sh SCENARIO [BUILD_DIR]" >&2; exit 2; }
name=$1
build=$(cd "${2:-$root/build-test}" && pwd)
scenario=$root/tests/scenarios/$name
[ -d "$scenario" ] || { echo "no scenario $name in tests/scenarios/" >&2; exit 2; }
command -v compare >/dev/null || { echo "ImageMagick's compare is missing (scripts/install-deps.sh)" >&2; exit 2; }
work=$build/tests/golden-update/$name
diffs=$build/tests/golden-diff/$name
expected=$scenario/expected
rm -rf "$diffs"
mkdir -p "$diffs" "$expected" "$(dirname "$work")"
bash "$root/tests/run_scenario.sh" "$build" "$scenario" "$work" >"$work.log" 2>&1 || true
rm -f "$expected"/*-ACTUAL.png
# Without the run's status there is nothing to take the goldens from; leave them as they are.
[ -f "$work/out/status.txt" ] || { cat "$work.log" >&2; echo "the scenario did not run; nothing changed" >&2; exit 1; }

for actual in "$work"/out/*.png; do
  [ -e "$actual" ] || continue
  snap=$(basename "$actual")
  golden=$expected/$snap
  if [ -f "$golden" ] && ! "$build/tests/png-compare" "$golden" "$actual" >/dev/null 2>&1; then
    compare -highlight-color red "$golden" "$actual" "$diffs/$snap" 2>/dev/null || true
    echo "changed: $snap (changed pixels: $diffs/$snap)"
    cp "$actual" "$golden"
  elif [ ! -f "$golden" ]; then
    echo "new: $snap"
    cp "$actual" "$golden"
  fi
done
for actual in "$work"/out/*.txt; do
  [ -e "$actual" ] || continue
  cmp -s "$actual" "$expected/$(basename "$actual")" && continue
  echo "changed: $(basename "$actual")"
  cp "$actual" "$expected/"
done
for golden in "$expected"/*.png "$expected"/*.txt; do
  [ -e "$golden" ] || continue
  [ -e "$work/out/$(basename "$golden")" ] || { rm "$golden"; echo "removed: $(basename "$golden") (no snap makes it)"; }
done
if [ -d "$expected/files" ]; then
  for golden in "$expected"/files/*; do
    file=$(basename "$golden")
    if [ ! -f "$work/dir/$file" ]; then echo "not written any more: files/$file"; continue; fi
    cmp -s "$golden" "$work/dir/$file" || { cp "$work/dir/$file" "$golden"; echo "changed: files/$file"; }
  done
fi
