#!/usr/bin/env bash
# Runs one scenario: run_scenario.sh BUILD_DIR SCENARIO_DIR WORK_DIR
# The scenario folder holds `script`, optionally `tail` (the command tail), `args` (further options
# of moltivan-headless), `manifest.json` (an archive built for it; otherwise the demo archive is
# used), `no-archive` (run without one) and `prepare.sh` (run in the working folder first).
# Everything in `expected/` is compared: stdout.txt, report.txt, snapshots (.png pixel by pixel,
# .txt) and files/ (what the run wrote). A missing golden is written and the test fails.
set -uo pipefail
build=$1 scenario=$2 work=$3
rm -rf "$work"
mkdir -p "$work/dir" "$work/out"
if [ -f "$scenario/manifest.json" ]; then
  "$build/moltivan-dat" build "$scenario/manifest.json" -o "$work/dir/MOLTIVAN.DAT" || exit 1
elif [ ! -f "$scenario/no-archive" ]; then
  cp "$build/demo/MOLTIVAN.DAT" "$work/dir/MOLTIVAN.DAT" || exit 1
fi
if [ -f "$scenario/prepare.sh" ]; then (cd "$work/dir" && bash "$scenario/prepare.sh") || exit 1; fi
args=()
[ -f "$scenario/args" ] && read -r -a args < "$scenario/args"
tail=()
[ -f "$scenario/tail" ] && tail=("$(cat "$scenario/tail")")
script=()
[ -f "$scenario/script" ] && script=(--script "$scenario/script")
"$build/moltivan-headless" --dir "$work/dir" --out "$work/out" "${script[@]}" "${args[@]}" -- "${tail[@]}" \
  > "$work/out/stdout.txt"
status=$?
echo "$status" > "$work/out/status.txt"

expected="$scenario/expected"
mkdir -p "$expected"
failed=0
compare_text() { # golden actual
  if [ ! -f "$1" ]; then cp "$2" "$1"; echo "golden written: $1"; failed=1
  elif ! diff -u "$1" "$2"; then echo "differs: $1"; failed=1; fi
}
compare_text "$expected/status.txt" "$work/out/status.txt"
compare_text "$expected/stdout.txt" "$work/out/stdout.txt"
compare_text "$expected/report.txt" "$work/out/report.txt"
for actual in "$work/out"/*.png; do
  [ -e "$actual" ] || continue
  name=$(basename "$actual")
  golden="$expected/$name"
  if [ ! -f "$golden" ]; then cp "$actual" "$golden"; echo "golden written: $golden"; failed=1
  elif ! "$build/tests/png-compare" "$golden" "$actual"; then
    cp "$actual" "$expected/${name%.png}-ACTUAL.png"; echo "differs: $golden"; failed=1
  fi
done
for actual in "$work/out"/*.txt; do
  name=$(basename "$actual")
  case "$name" in stdout.txt|report.txt|status.txt) continue ;; esac
  compare_text "$expected/$name" "$actual"
done
# A golden no snap of the script makes any more (a snap renamed or removed) is stale: nothing checks it.
for golden in "$expected"/*.png "$expected"/*.txt; do
  [ -e "$golden" ] || continue
  case "$golden" in *-ACTUAL.png) continue ;; esac
  if [ ! -e "$work/out/$(basename "$golden")" ]; then
    echo "golden not made by the script: $golden (scripts/update-goldens.sh removes it)"; failed=1
  fi
done
if [ -d "$expected/files" ]; then
  for golden in "$expected/files"/*; do
    name=$(basename "$golden")
    if ! cmp "$golden" "$work/dir/$name"; then echo "file differs: $name"; failed=1; fi
  done
fi
exit $failed
