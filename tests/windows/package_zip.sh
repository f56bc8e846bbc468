#!/usr/bin/env bash
# moltivan-win64.zip that scripts/windows.sh made beside the tree: the three programs, the demo
# archive of this build, the readme and the licence in one folder, nothing else; the texts end their
# lines with CR LF; and no file in it shares a name, in any case, with a file an export of the demo
# archive writes (a case-insensitive file system would let the export replace it).
set -u
. "${BASH_SOURCE%/*}/../shell/lib/skip.sh"
build=$(cd "$1" && pwd)
[ -x "$build/wine-run" ] || skip "not a Windows build"
zip=$build/../moltivan-win64.zip
[ -f "$zip" ] || skip_unless_ci "no $zip: scripts/windows.sh build makes it"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

unzip -q "$zip" -d "$work" || fail "the zip does not unpack"
names=$(cd "$work" && find . -type f | sort | tr '\n' ' ')
expected="./moltivan/LICENSE.TXT ./moltivan/LIESMICH-WINDOWS.TXT ./moltivan/MOLTIVAN.DAT ./moltivan/moltivan-dat.exe ./moltivan/moltivan-headless.exe ./moltivan/moltivan.exe "
[ "$names" = "$expected" ] || fail "the zip holds: $names"
cmp -s "$work/moltivan/MOLTIVAN.DAT" "$build/demo/MOLTIVAN.DAT" || fail "its MOLTIVAN.DAT is not this build's"
for text in LICENSE.TXT LIESMICH-WINDOWS.TXT; do
  [ "$(grep -c $'\r$' "$work/moltivan/$text")" -eq "$(wc -l < "$work/moltivan/$text")" ] ||
    fail "$text does not end every line with CR LF"
done
for program in moltivan moltivan-headless moltivan-dat; do
  file "$work/moltivan/$program.exe" | grep -q 'PE32+ executable.*x86-64' || fail "$program.exe is no 64-bit Windows program"
done
file "$work/moltivan/moltivan.exe" | grep -q '(GUI)' || fail "moltivan.exe is not a window program"
file "$work/moltivan/moltivan-dat.exe" | grep -q '(console)' || fail "moltivan-dat.exe is not a console program"

# Every file name the demo archive's entries export to.
"$build/moltivan-dat" list "$build/demo/MOLTIVAN.DAT" | grep -oE '\b[A-Z0-9_~-]{1,8}\.(TXT|PCX)\b' |
  tr '[:lower:]' '[:upper:]' | sort -u > "$work/exports"
[ -s "$work/exports" ] || fail "no export names in the demo archive's list"
for shipped in $(cd "$work/moltivan" && ls); do
  grep -qxF "$(echo "$shipped" | tr '[:lower:]' '[:upper:]')" "$work/exports" && fail "$shipped is also the name of an export"
done
echo "ok: $(wc -l < "$work/exports") export names, none shipped"
