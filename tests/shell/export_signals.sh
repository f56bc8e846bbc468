#!/usr/bin/env bash
# A signal that ends moltivan-headless while an export is being written (held in its fsync with
# strace) removes the temporary file: the folder holds afterwards what it held before. The exit status
# is 128 + the signal number, and nothing is said on stderr. That holds for every signal whose default
# ends a process, not only the usual four; after SIGKILL, which nothing can catch, the next start in
# the folder removes the temporary that the killed run left, and only that.
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
build=$(cd "$1" && pwd)
command -v strace > /dev/null || skip_unless_ci "strace is not installed"
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || skip_unless_ci "no demo archive at $archive"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# "s" in the browser exports the first entry's text, LIESMICH.TXT.
printf 'idle\nkey s\nidle\nwait 0.1\n' > "$work/script"
strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=100000 true 2> /dev/null ||
  skip_unless_ci "strace cannot trace here"

for case in TERM:143 HUP:129 INT:130 USR1:138 USR2:140 ALRM:142 VTALRM:154 PROF:155 RTMIN:162 TRAP:133 KILL:137; do
  sig=${case%%:*} want=${case#*:}
  dir=$work/$sig
  mkdir -p "$dir/folder" && cp "$archive" "$dir/folder/"
  (cd "$dir/folder" && exec strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2000000 \
    "$build/moltivan-headless" --script "$work/script" --out "$dir/out" -- q > /dev/null 2> "$dir/err") &
  tracer=$!
  part=""
  for _ in $(seq 100); do
    part=$(find "$dir/folder" -maxdepth 1 -name '*.part' -printf '%f\n')
    [ -n "$part" ] && break
    sleep 0.1
  done
  [ -n "$part" ] || fail "$sig: the export never started"
  pid=${part##*.LIESMICH.TXT.}
  pid=${pid%%-*}
  kill -"$sig" "$pid"
  wait "$tracer"
  status=$?
  [ "$status" -eq "$want" ] || fail "$sig: exit status $status, not $want"
  if [ "$sig" = KILL ]; then
    [ -f "$dir/folder/$part" ] || fail "KILL: no temporary was left to remove"
    # Another program's temporary, and one of a process that still runs, are left alone.
    touch "$dir/folder/.other.part" "$dir/folder/.NOTIZ.TXT.$$-0.part"
    (cd "$dir/folder" && "$build/moltivan-headless" --out "$dir/out" -- '?' > /dev/null 2>&1)
    left=$(find "$dir/folder" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
    [ "$left" = ".NOTIZ.TXT.$$-0.part .other.part MOLTIVAN.DAT " ] || fail "KILL: the next start left $left"
    continue
  fi
  [ -s "$dir/err" ] && fail "$sig: stderr: $(cat "$dir/err")"
  [ "$(ls -A "$dir/folder")" = MOLTIVAN.DAT ] || fail "$sig: left in the folder: $(ls -A "$dir/folder")"
done
echo ok
