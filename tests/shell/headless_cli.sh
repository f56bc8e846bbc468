#!/usr/bin/env bash
# moltivan-headless: each way a run ends has its own exit status (0 normal end, 1 the program's error
# end, 2 bad arguments or script, 3 --limit reached, 4 output not written), with one line on stderr
# where something was wrong; the --out folder is made when missing; the same script gives the same
# snapshots, console and report twice in a row.
set -u
build=$(cd "$1" && pwd)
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

# status | folder (full: a copy of the demo archive, empty: an empty MOLTIVAN.DAT, none) | options and tail
# | what stderr holds (empty: nothing) | out folder afterwards (made, absent, or -)
cases=(
  "0|empty|--out @/new/deeper -- ?||made"
  "1|none|--out @/o1||-"
  "3|full|--out @/o3 --limit 0.5||-"
  "2|empty|--out @/o2 --limit nan|usage:|absent"
  "2|empty|--out @/o2 --limit inf|usage:|absent"
  "2|empty|--out @/o2 --limit -1|usage:|absent"
  "2|empty|--out @/o2 --limit ''|usage:|absent"
  "2|empty|--out @/o2 --start 25:00:00|usage:|absent"
  "2|empty|--out @/file/below -- ?|cannot use --out|-"
  "2|empty|--script @/missing -- ?|missing cannot be read: No such file|-"
)
touch "$work/file"
for c in "${cases[@]}"; do
  IFS='|' read -r want folder options stderr_want out_state <<< "$c"
  run="$work/case"
  rm -rf "$run" "$work/new" "$work/o1" "$work/o2" "$work/o3"
  mkdir -p "$run"
  case "$folder" in
    full) [ -f "$build/demo/MOLTIVAN.DAT" ] || continue; cp "$build/demo/MOLTIVAN.DAT" "$run/" ;;
    empty) touch "$run/MOLTIVAN.DAT" ;;
  esac
  eval "set -- ${options//@/$work}"
  (cd "$run" && timeout 60 "$build/moltivan-headless" "$@" > "$work/stdout" 2> "$work/stderr")
  status=$?
  [ "$status" -eq "$want" ] || fail "$options: exit status $status, not $want ($(cat "$work/stderr"))"
  if [ -z "$stderr_want" ]; then
    [ -s "$work/stderr" ] && fail "$options: stderr: $(cat "$work/stderr")"
  else
    grep -q -- "$stderr_want" "$work/stderr" || fail "$options: stderr lacks $stderr_want: $(cat "$work/stderr")"
    [ "$(wc -l < "$work/stderr")" -le 3 ] || fail "$options: stderr: $(cat "$work/stderr")"
  fi
  case "$out_state" in
    made) [ -f "$work/new/deeper/report.txt" ] || fail "$options: the out folder was not made" ;;
    absent) [ -e "$work/o2" ] && fail "$options: a refused run made its out folder" ;;
  esac
done
grep -q "exit status: 0 normal end" <("$build/moltivan-headless" --help 2>&1) || fail "usage names no exit statuses"

# A snapshot that cannot be written (a folder stands in its place): said once, status 4.
mkdir -p "$work/o4/final.png"
touch "$work/case/MOLTIVAN.DAT"
(cd "$work/case" && "$build/moltivan-headless" --out "$work/o4" -- '?' > /dev/null 2> "$work/stderr")
[ $? -eq 4 ] || fail "unwritable snapshot: exit status"
[ "$(cat "$work/stderr")" = "moltivan-headless: cannot write $work/o4/final.png" ] || fail "unwritable snapshot: $(cat "$work/stderr")"

archive="$build/demo/MOLTIVAN.DAT"
for run in 1 2; do
  mkdir -p "$work/run$run/dir" "$work/run$run/out"
  if [ -f "$archive" ]; then cp "$archive" "$work/run$run/dir/"; tail=""; else touch "$work/run$run/dir/MOLTIVAN.DAT"; tail="?"; fi
  printf 'wait 2\nkey Down\nidle\nsnap a\nkey Down\nkey Enter\nwait 1.5\nsnap b\nkey Esc\nwait 1\nkey Esc\nwait 5\n' > "$work/script"
  "$build/moltivan-headless" --dir "$work/run$run/dir" --out "$work/run$run/out" --script "$work/script" -- ${tail:+"$tail"} \
    > "$work/run$run/out/stdout.txt" || fail "run $run"
done
diff -r "$work/run1/out" "$work/run2/out" || fail "two runs of the same script differ"
echo ok
