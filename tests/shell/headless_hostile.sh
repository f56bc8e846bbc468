#!/usr/bin/env bash
# moltivan-headless against a hostile or careless user: links planted in --out are replaced, never
# written through; a full disk leaves the old report, not an empty one; a script is read only from a
# regular file or a pipe and within its bounds; snapshot names that would clash with the runner's own
# files or carry control bytes are refused; an error quotes a script line escaped and cut short.
set -u
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/skip.sh"
source "$(dirname "$0")/lib/memory.sh"
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work/dir" "$work/outside"
cp "$archive" "$work/dir/"
run() { (cd "$work/dir" && memory_limit 1000000 && timeout 60 "$build/moltivan-headless" "$@" > "$work/stdout" 2> "$work/err"); }
no_controls() { LC_ALL=C grep -q '[[:cntrl:]]' "$work/err" && fail "$1: a control byte reached standard error"; true; }

# Links planted in --out for every file the runner writes, a text-mode snapshot's .txt among them.
for f in victim1 victim2 victim3; do echo "keep $f" > "$work/outside/$f"; done
before=$(cd "$work/outside" && sha1sum -- *)
mkdir -p "$work/out"
ln -s "$work/outside/victim1" "$work/out/report.txt"
ln -s "$work/outside/victim2" "$work/out/final.png"
ln -s "$work/outside/victim3" "$work/out/setup.txt"
printf 'wait 1\nsnap setup\n' > "$work/script"
run --script "$work/script" --out "$work/out" --limit 3 -- c
[ $? -eq 3 ] || fail "links: status $? ($(cat "$work/err"))"
[ "$before" = "$(cd "$work/outside" && sha1sum -- *)" ] || fail "links: a file outside --out changed"
for f in report.txt final.png setup.txt setup.png; do
  if [ ! -f "$work/out/$f" ] || [ -L "$work/out/$f" ]; then fail "links: $f is not a file of its own"; fi
done
grep -q "snap setup" "$work/out/report.txt" || fail "links: the report lacks the snapshot"

# A full disk (here: no room for one byte) keeps the report of the run before, and leaves no part.
echo "the report before" > "$work/out/report.txt"
# The limit holds for every file this process writes, so its standard error goes through a pipe.
(cd "$work/dir" && ulimit -f 0 && exec timeout 60 "$build/moltivan-headless" --out "$work/out" --limit 3 -- q) \
  2>&1 > /dev/null | cat > "$work/err"
status=${PIPESTATUS[0]}
[ "$status" -eq 4 ] || fail "full disk: status $status, not 4 ($(cat "$work/err"))"
if [ "$(wc -l < "$work/err")" -ne 1 ] || ! grep -q "cannot write" "$work/err"; then fail "full disk: $(cat "$work/err")"; fi
[ "$(cat "$work/out/report.txt")" = "the report before" ] || fail "full disk: the old report was lost"
for part in "$work/out"/.*.part; do [ -e "$part" ] && fail "full disk: a temporary file was left: $part"; done

# Scripts that are no file or no script: status 2 at once, in little memory, with one line.
mkdir -p "$work/o2"
yes idle | head -n 1000001 > "$work/many"
# name | how the script is given | what standard error holds
cases=(
  "device|--script /dev/zero|script /dev/zero is neither a regular file nor a pipe"
  "folder|--script $work|is a folder, not a script"
  "big pipe|--script <(head -c 17000000 /dev/zero)|is larger than 16 MB"
  "many lines|--script - < $work/many|has more than 1000000 lines"
  "terminal or device on stdin|--script - < /dev/null|is neither a regular file nor a pipe"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name given want <<< "$c"
  eval "run $given --out \"$work/o2\" -- q"
  status=$?
  [ "$status" -eq 2 ] || fail "$name: status $status ($(head -c 300 "$work/err"))"
  if ! grep -qF -- "$want" "$work/err" || [ "$(wc -l < "$work/err")" -ne 1 ]; then
    fail "$name: $(head -c 300 "$work/err")"
  fi
done
# A script from a named pipe is taken.
mkfifo "$work/fifo"
printf 'idle\n' > "$work/fifo" &
run --script "$work/fifo" --out "$work/o2" -- q || fail "fifo: status $? ($(cat "$work/err"))"

# Snapshot names the runner refuses, each naming the rule; nothing is written.
rm -rf "$work/o3"
names=("final" "report" "FINAL" 'a\b' $'a\x01b' $'a\x1b[2Jb' "nul")
for n in "${names[@]}"; do
  if [ "$n" = nul ]; then printf 'snap a\0b\n' > "$work/script"; else printf 'snap %s\n' "$n" > "$work/script"; fi
  run --script "$work/script" --out "$work/o3" -- q
  status=$?
  [ "$status" -eq 2 ] || fail "snap $n: status $status"
  grep -qF 'not final or report, which the runner writes itself' "$work/err" || fail "snap $n: $(cat "$work/err")"
  no_controls "snap $n"
  [ -e "$work/o3" ] && fail "snap $n: the out folder was made"
done

# A long bad line with escape sequences is quoted escaped and cut.
{ printf 'key Enter\n\033]0;owned\007'; head -c 10000000 /dev/zero | tr '\0' x; printf '\n'; } > "$work/script"
run --script "$work/script" --out "$work/o3" -- q
[ $? -eq 2 ] || fail "long line: status"
grep -qF 'script line 2: cannot read "\x1B]0;owned\x07xxx' "$work/err" || fail "long line: $(head -c 300 "$work/err")"
[ "$(wc -c < "$work/err")" -lt 400 ] || fail "long line: $(wc -c < "$work/err") bytes on standard error"
no_controls "long line"
echo "PASS"
