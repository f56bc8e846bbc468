#!/usr/bin/env bash
# An archive cut short, its header and index intact: the program reads it as it always did (the help
# page here, the same as with the whole archive), and says once on standard error how many blocks end
# past the end of the file, as many as moltivan-dat check names. The whole archive says nothing.
set -u
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/skip.sh"
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

size=$(stat -c %s "$archive")
mkdir -p "$work/whole" && cp "$archive" "$work/whole/"
(cd "$work/whole" && timeout 10 "$build/moltivan" '?' < /dev/null > "$work/help" 2> "$work/err") ||
  fail "whole archive: status $?"
[ -s "$work/err" ] && fail "whole archive: $(cat "$work/err")"
for cut in 1 100 5000 $((size / 2)); do
  dir="$work/cut$cut"
  mkdir -p "$dir" && head -c $((size - cut)) "$archive" > "$dir/MOLTIVAN.DAT"
  (cd "$dir" && timeout 10 "$build/moltivan" '?' < /dev/null > "$dir/out" 2> "$dir/err")
  status=$?
  [ "$status" -eq 0 ] || fail "cut $cut: status $status ($(cat "$dir/err"))"
  cmp -s "$work/help" "$dir/out" || fail "cut $cut: the help page differs from the whole archive's"
  blocks=$("$build/moltivan-dat" check "$dir/MOLTIVAN.DAT" 2>&1 | grep -c "past the end")
  [ "$blocks" -gt 0 ] || fail "cut $cut: moltivan-dat check finds nothing cut"
  if [ "$blocks" -eq 1 ]; then what="1 block ends"; else what="$blocks blocks end"; fi
  want="moltivan: MOLTIVAN.DAT is cut short: $what past its end; moltivan-dat check names them"
  [ "$(cat "$dir/err")" = "$want" ] || fail "cut $cut: standard error: $(cat "$dir/err")"
done
echo "PASS"
