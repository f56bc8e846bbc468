#!/usr/bin/env bash
# Files replaced under Wine as Windows replaces them (MoveFileExW over the old file): exports over
# existing, longer files and a rebuild over an existing archive give exactly the new bytes; an
# export over read-only files, a rebuild over a read-only archive, a rebuild whose source breaks, one
# over the archive the running program has open and an extract --force over a read-only file fail
# and leave the old bytes (and the read-only attribute). No temporary file is ever left.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/../shell/lib/skip.sh"
build=$(cd "$1" && pwd)
source_dir=$2
[ -x "$build/wine-run" ] || skip "not a Windows build"
prefix=${WINEPREFIX:-$build/wineprefix}
[ -d "$prefix/drive_c/users" ] && "$build/moltivan-dat" --version > /dev/null 2>&1 ||
  skip_unless_ci "Wine cannot run the Windows programs here (no prefix at $prefix)"
[ -n "${DISPLAY:-}" ] || skip_unless_ci "no X server for the program's window: scripts/windows.sh test starts one"
home=$(mktemp -d "$prefix/drive_c/users/Jürgen.XXXXXX")
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2> /dev/null; chmod -R u+w "$home"; rm -rf "$home"' EXIT
at() { printf 'C:\\Users\\%s\\%s' "${home##*/}" "${1//\//\\}"; }
fail() { echo "FAIL: $*"; exit 1; }
listing() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort); }
attributes() { "$build/wine-run" cmd /c attrib "$(at "$1")" 2> /dev/null | cut -c1-10 | tr -d ' \r'; }

scenario=$source_dir/tests/scenarios/export_browser
export_run() { # FOLDER: the browser's exports of a text and a picture into FOLDER
  "$build/moltivan-headless" --dir "$(at "$1")" --out "$(at "$1-out")" --script "$scenario/script" \
    -- "$(cat "$scenario/tail")" > /dev/null || fail "$1: the export run"
}
old() { head -c 6000 /dev/urandom | base64 -w 76; } # longer than either export

# Exports over longer files: the goldens' bytes, nothing of the old files, nothing beside.
mkdir -p "$home/export"
cp "$build/demo/MOLTIVAN.DAT" "$home/export/"
old > "$home/export/LIESMICH.TXT"
old > "$home/export/QUADRAT.PCX"
export_run export
cmp -s "$home/export-out/report.txt" "$scenario/expected/report.txt" ||
  fail "export over existing files: $(cat "$home/export-out/report.txt")"
for golden in "$scenario/expected/files"/*; do
  cmp -s "$golden" "$home/export/${golden##*/}" || fail "export over an existing ${golden##*/}"
done
[ "$(listing "$home/export")" = "$(printf './LIESMICH.TXT\n./MOLTIVAN.DAT\n./QUADRAT.PCX')" ] ||
  fail "export over existing files left: $(listing "$home/export")"

# Exports over read-only files: two failure tones, no file written, the old bytes.
mkdir -p "$home/readonly"
cp "$build/demo/MOLTIVAN.DAT" "$home/readonly/"
old > "$home/readonly/LIESMICH.TXT"
old > "$home/readonly/QUADRAT.PCX"
chmod 444 "$home/readonly/LIESMICH.TXT" "$home/readonly/QUADRAT.PCX"
[ "$(attributes readonly/LIESMICH.TXT)" = AR ] || fail "Wine does not show the file as read-only: $(attributes readonly/LIESMICH.TXT)"
before=$(cd "$home/readonly" && md5sum ./*)
export_run readonly
[ "$(grep -c ' tone 80 3$' "$home/readonly-out/report.txt")" -eq 2 ] && ! grep -q ' file ' "$home/readonly-out/report.txt" ||
  fail "export over read-only files: $(cat "$home/readonly-out/report.txt")"
[ "$(cd "$home/readonly" && md5sum ./*)" = "$before" ] || fail "export over read-only files changed them"

# A rebuild over an existing archive, twice (Windows gives no inode that would tell the files
# apart); then over a read-only archive and with a broken source: status 1, one line naming the
# archive or the source, the old bytes.
mkdir -p "$home/build"
"$build/moltivan-dat" extract "$build/demo/MOLTIVAN.DAT" "$(at build/project)" || fail "extract"
old > "$home/build/MOLTIVAN.DAT"
for round in 1 2; do
  "$build/moltivan-dat" build "$(at build/project/manifest.json)" -o "$(at build/MOLTIVAN.DAT)" ||
    fail "rebuild $round over an existing archive"
  cmp -s "$home/build/MOLTIVAN.DAT" "$build/demo/MOLTIVAN.DAT" || fail "rebuild $round: not the demo archive's bytes"
done
cp "$home/build/project/manifest.json" "$home/build/project/broken.json"
python3 "$source_dir/tests/shell/lib/make_png.py" cut "$home/build/project/broken.png"
sed -i 's|"entries/quadrat.png"|"broken.png"|' "$home/build/project/broken.json"
old > "$home/build/ALT.DAT"
old > "$home/build/SCHREIBGESCHUETZT.DAT"
chmod 444 "$home/build/SCHREIBGESCHUETZT.DAT"
while IFS='|' read -r manifest archive pattern; do
  before=$(listing "$home/build"; md5sum "$home/build/$archive")
  "$build/moltivan-dat" build "$(at "build/project/$manifest")" -o "$(at "build/$archive")" 2> "$home/err.txt"
  status=$?
  [ "$status" -eq 1 ] && [ "$(wc -l < "$home/err.txt")" -eq 1 ] && grep -q "$pattern" "$home/err.txt" ||
    fail "build $manifest -o $archive: status $status: $(cat "$home/err.txt")"
  [ "$(listing "$home/build"; md5sum "$home/build/$archive")" = "$before" ] || fail "build $manifest -o $archive changed the folder"
done << 'CASES'
manifest.json|SCHREIBGESCHUETZT.DAT|^moltivan-dat: .*SCHREIBGESCHUETZT.DAT: cannot be written: Permission denied
broken.json|ALT.DAT|^moltivan-dat: .*broken.png: is not a readable PNG
CASES
[ "$(attributes build/SCHREIBGESCHUETZT.DAT)" = AR ] || fail "the read-only archive lost its attribute"
# extract --force over a read-only file of the project fails on it and leaves it as it was.
old > "$home/build/project/entries/liesmich.txt"
chmod 444 "$home/build/project/entries/liesmich.txt"
before=$(md5sum "$home/build/project/entries/liesmich.txt"; listing "$home/build/project")
"$build/moltivan-dat" extract "$build/demo/MOLTIVAN.DAT" "$(at build/project)" --force 2> "$home/err.txt" &&
  fail "extract --force replaced a read-only file"
grep -qx "moltivan-dat: .*liesmich.txt: cannot be written: Permission denied" "$home/err.txt" ||
  fail "extract --force over a read-only file says: $(cat "$home/err.txt")"
[ "$(md5sum "$home/build/project/entries/liesmich.txt"; listing "$home/build/project")" = "$before" ] ||
  fail "extract --force changed a read-only file or left a file"

# The archive of a running program is in use: the rebuild fails until the program has ended.
mkdir -p "$home/running"
cp "$build/demo/MOLTIVAN.DAT" "$home/running/"
"$build/moltivan-dat" new "$(at build/starter)" > /dev/null || fail "new"
(cd "$home/running" && exec "$build/moltivan" q > /dev/null 2>&1) &
pid=$!
in_use=""
for _ in $(seq 200); do
  in_use=$(find /proc/[0-9]*/fd -lname "$home/running/MOLTIVAN.DAT" 2> /dev/null | head -1)
  [ -n "$in_use" ] && break
  sleep 0.1
done
[ -n "$in_use" ] || fail "the program did not open its archive"
rebuild() { "$build/moltivan-dat" build "$(at build/starter/manifest.json)" -o "$(at running/MOLTIVAN.DAT)" 2> "$home/err.txt"; }
rebuild && fail "a rebuild replaced the archive the program has open"
grep -qx "moltivan-dat: .*MOLTIVAN.DAT: cannot be written: Permission denied" "$home/err.txt" || fail "the rebuild in use says: $(cat "$home/err.txt")"
cmp -s "$home/running/MOLTIVAN.DAT" "$build/demo/MOLTIVAN.DAT" || fail "the rebuild in use changed the archive"
[ "$(listing "$home/running")" = ./MOLTIVAN.DAT ] || fail "the rebuild in use left: $(listing "$home/running")"
kill "$pid" && wait "$pid" 2> /dev/null
pid=""
# Wine's server lets go of the dead program's files on its own time.
for _ in $(seq 50); do rebuild && break; sleep 0.1; done
[ -s "$home/err.txt" ] && fail "the rebuild after the program ended: $(cat "$home/err.txt")"
cmp -s "$home/running/MOLTIVAN.DAT" "$build/demo/MOLTIVAN.DAT" && fail "the rebuild after the program ended did not replace it"
echo "ok: exports and rebuilds replace, and keep the old bytes when they fail"
