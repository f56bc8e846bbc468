#!/usr/bin/env bash
# moltivan-headless: an unreadable script line stops the run with exit status 2 and names the line;
# the same script gives the same snapshots, console and report twice in a row.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'key Enter\n\njump 3\n' > "$work/bad"
touch "$work/MOLTIVAN.DAT"
"$build/moltivan-headless" --dir "$work" --out "$work" --script "$work/bad" > "$work/out" 2> "$work/err"
[ $? -eq 2 ] || fail "exit status for a bad script line"
grep -q "line 3" "$work/err" || fail "message does not name the line: $(cat "$work/err")"

"$build/moltivan-headless" --bogus > /dev/null 2>&1
[ $? -eq 2 ] || fail "exit status for an unknown option"

archive="$build/demo/MOLTIVAN.DAT"
for run in 1 2; do
  mkdir -p "$work/run$run/dir" "$work/run$run/out"
  if [ -f "$archive" ]; then cp "$archive" "$work/run$run/dir/"; tail=""; else touch "$work/run$run/dir/MOLTIVAN.DAT"; tail="?"; fi
  printf 'wait 2\nkey Down\nidle\nsnap a\nkey Down\nkey Enter\nwait 1.5\nsnap b\nkey Esc\nwait 1\nkey Esc\nwait 5\n' > "$work/script"
  "$build/moltivan-headless" --dir "$work/run$run/dir" --out "$work/run$run/out" --script "$work/script" -- $tail \
    > "$work/run$run/out/stdout.txt" || fail "run $run"
done
diff -r "$work/run1/out" "$work/run2/out" || fail "two runs of the same script differ"
echo ok
