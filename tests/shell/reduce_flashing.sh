#!/usr/bin/env bash
# The epilepsy warning's pattern, frame by frame in moltivan-headless: it flashes about 30 times a
# second as it always did, and with --reduce-flashing the whole screen changes at most every half
# second and is never all white.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || { echo "SKIP: no demo archive"; exit 77; }

frames=120
{
  # To "FRAGEBOG.TXT", through its text page, then one snapshot a frame (60 a second) of the pattern.
  printf 'idle\n'
  for _ in 1 2 3 4 5 6; do printf 'key Down\n'; done
  printf 'key Enter\nkey Down\nkey Down\nkey Enter\nwait 1\nkey Space\nwait 0.1\n'
  for ((f = 0; f < frames; ++f)); do printf 'snap f%03d\nwait 0.016\n' "$f"; done
  printf 'key Esc\n'
} >"$work/script"

# run NAME OPTION...: the snapshots of one run, and on standard output the frames at which more than
# half the screen differs from the frame before.
run() {
  local name=$1
  shift
  mkdir -p "$work/$name/dir"
  cp "$archive" "$work/$name/dir/"
  "$build/moltivan-headless" --dir "$work/$name/dir" --out "$work/$name" --script "$work/script" --limit 60 "$@" \
    -- q >/dev/null || fail "$name: the run ended with status $?"
  for ((f = 1; f < frames; ++f)); do
    local differ
    differ=$("$build/tests/png-compare" "$work/$name/f$(printf %03d $((f - 1))).png" "$work/$name/f$(printf %03d $f).png" 2>&1 |
      sed -n 's/.* \([0-9]*\) pixels differ/\1/p')
    [ -n "$differ" ] && [ "$differ" -gt $((640 * 480 / 2)) ] && echo "$f"
  done
}

run plain >"$work/plain.changes"
count=$(wc -l <"$work/plain.changes")
[ "$count" -ge 50 ] || fail "without the setting the pattern changes only $count times in $frames frames"

run calm --reduce-flashing >"$work/calm.changes"
count=$(wc -l <"$work/calm.changes")
[ "$count" -ge 3 ] || fail "with the setting the pattern changes only $count times in $frames frames"
last=-100
while read -r f; do
  [ $((f - last)) -ge 30 ] || fail "with the setting the whole screen changes at frames $last and $f"
  last=$f
done <"$work/calm.changes"
if command -v convert >/dev/null; then
  for png in "$work"/calm/f*.png; do
    [ "$(convert "$png" -format '%[fx:minima]' info:)" = 1 ] && fail "$(basename "$png") is all white"
  done
fi
echo "ok: $(wc -l <"$work/plain.changes") full-screen changes in $frames frames as before, $count with the setting, at frames $(tr '\n' ' ' <"$work/calm.changes")"
