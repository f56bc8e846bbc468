#!/usr/bin/env bash
# The settings file as a careless or hostile user leaves it: a FIFO, a device, a folder, a link loop,
# a huge file, bytes a terminal would act on. Each start still ends at once and in little memory,
# with the program's own status, at most one warning for the file and ten (plus one counting the
# rest) in all, and no control byte on standard error.
set -u
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/skip.sh"
source "$(dirname "$0")/lib/memory.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

conf="$work/config/moltivan/moltivan.conf"
# name | how the file is made | what standard error holds | how many lines it has at most
cases=(
  "fifo|mkfifo \"\$conf\"|is not a regular file; ignored|1"
  "zero|ln -s /dev/zero \"\$conf\"|is not a regular file; ignored|1"
  "folder|mkdir \"\$conf\"|is a folder, not a file; ignored|1"
  "loop|ln -s \"\$conf\" \"\$conf\"|cannot be read: Too many levels of symbolic links; ignored|1"
  "sparse|truncate -s 3G \"\$conf\"|is larger than 64 KB; the rest after its first 64 KB is ignored|12"
  "bom|printf '\\357\\273\\277volume = 500\\r\\nscale = 2\\r\\n' > \"\$conf\"|moltivan.conf:1: volume = 500: is not|1"
  "escapes|printf 'scale = \\033]0;title\\007\\000x\\n' > \"\$conf\"|scale = \x1B]0;title\x07\x00x: is not|1"
  "many|for i in \$(seq 1 3000); do echo \"volume = loud\$i\"; done > \"\$conf\"|2990 more warnings not shown|11"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name make want lines <<< "$c"
  rm -rf "$work/config" "$work/run" && mkdir -p "$work/config/moltivan" "$work/run"
  eval "$make"
  # No archive in the folder: the program ends with its message, status 1, after reading the settings.
  (cd "$work/run" && memory_limit 400000 && XDG_CONFIG_HOME="$work/config" timeout 10 "$build/moltivan" '?' \
    < /dev/null > "$work/out" 2> "$work/err")
  status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status, not 1: $(head -c 300 "$work/err")"
  grep -qF -- "$want" "$work/err" || fail "$name: standard error lacks \"$want\": $(head -c 300 "$work/err")"
  # Besides the warnings, the line that points to the demo archive in a folder without one.
  warnings=$(grep -cv 'moltivan-demo runs the demo archive' "$work/err")
  [ "$warnings" -le "$lines" ] || fail "$name: $warnings lines on standard error"
  LC_ALL=C grep -q '[[:cntrl:]]' "$work/err" && fail "$name: a control byte reached standard error"
  grep -q "Die Datendatei fehlt" "$work/out" || fail "$name: no closing message: $(cat "$work/out")"
done

# A variable's value is shown, not sent, and cut short.
rm -rf "$work/config"
(cd "$work/run" && XDG_CONFIG_HOME="$work/config" MOLTIVAN_VOLUME=$'\e[2J'"$(head -c 100000 /dev/zero | tr '\0' 9)" \
  timeout 10 "$build/moltivan" '?' < /dev/null > /dev/null 2> "$work/err")
grep -qF 'MOLTIVAN_VOLUME=\x1B[2J999' "$work/err" || fail "variable: $(head -c 300 "$work/err")"
[ "$(wc -c < "$work/err")" -lt 300 ] || fail "variable: the warning is $(wc -c < "$work/err") bytes long"

# A file nobody may read gives one warning, unless this user may read everything.
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$work/config/moltivan" && echo "scale = 2" > "$conf" && chmod 000 "$conf"
  (cd "$work/run" && XDG_CONFIG_HOME="$work/config" timeout 10 "$build/moltivan" '?' < /dev/null > /dev/null 2> "$work/err")
  grep -qF "moltivan.conf: cannot be read: Permission denied; ignored" "$work/err" || fail "unreadable: $(cat "$work/err")"
fi
echo "PASS"
