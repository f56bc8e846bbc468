# moltivan-dat refusing what would lose data or never end: each case through the real tool, with its
# exit status, its one line on standard error and the folder afterwards (a refusal changes nothing).
set -u
tool="$1/moltivan-dat"
work=$(mktemp -d)
err=$(mktemp)
trap 'rm -rf "$work" "$err"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$tool" new p > /dev/null || { echo "FAIL: new"; exit 1; }
"$tool" build p/manifest.json -o a.dat || { echo "FAIL: build of the starter project"; exit 1; }
ln p/texts/gruss.txt hardlink.txt
ln -s p/pictures/quadrat.png symlink.png
mkfifo fifo
mkdir -p taken/resources && echo 'mine' > taken/manifest.json
truncate -s 2500M big.bin # sparse: no disk space, but 2.5 GB to read
sed 's|"texts/gruss.txt"|"big.bin"|; s|"text": "big.bin"|"raw": "big.bin"|; s|GRUSS.TXT|GRUSS.BIN|' \
    p/manifest.json > p/huge.json
# PNG files that declare a huge picture in a small file, or break off or go wrong inside.
for kind in bomb damaged cut; do
    python3 "$2/tests/shell/lib/make_png.py" "$kind" "p/pictures/$kind.png"
    sed "s|\"pictures/quadrat.png\"|\"pictures/$kind.png\"|" p/manifest.json > "p/$kind.json"
done

# Folders by name and inode only: build makes its output beside the target while it works, and
# removing it again on a refusal touches the folder's time.
state() { find . \( -type d -printf '%p %i\n' \) -o -printf '%p %s %T@ %i\n' | sort | md5sum; }

# A memory limit shows that nothing reads the big source; AddressSanitizer and Wine reserve far more
# address space than any such limit, so under them the cases run without one.
limit="ulimit -v 1000000;"
[ -n "${ASAN_OPTIONS:-}" ] && limit=""
grep -q '^MOLTIVAN_SANITIZE:BOOL=ON' "$1/CMakeCache.txt" 2> /dev/null && limit=""
[ -x "$1/wine-run" ] && limit=""

# name | status | pattern of the one line on standard error | command
while IFS='|' read -r name status pattern command; do
    [ -z "$name" ] && continue
    before=$(state)
    timeout 20 bash -c "$limit $command" "$tool" > /dev/null 2> "$err"
    rc=$?
    [ "$rc" -eq "$status" ] || fail "$name: status $rc, expected $status ($(cat "$err"))"
    [ "$(wc -l < "$err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$err")"
    grep -q -- "$pattern" "$err" || fail "$name: '$(cat "$err")' lacks '$pattern'"
    [ "$(state)" = "$before" ] || fail "$name: the folder changed"
done <<'CASES'
output is the manifest|1|^moltivan-dat: p/manifest.json: is the manifest; the archive would overwrite it$|"$0" build p/manifest.json -o p/manifest.json
output is a source text|1|^moltivan-dat: p/texts/gruss.txt: is the source p/texts/gruss.txt; the archive would overwrite it$|"$0" build p/manifest.json -o p/texts/gruss.txt
output is a hard link to a source|1|^moltivan-dat: hardlink.txt: is the source p/texts/gruss.txt|"$0" build p/manifest.json -o hardlink.txt
output is a symbolic link to a source|1|^moltivan-dat: symlink.png: is the source p/pictures/quadrat.png|"$0" build p/manifest.json -o symlink.png
output is the manifest by another path|1|^moltivan-dat: ./p/../p/manifest.json: is the manifest|"$0" build p/manifest.json -o ./p/../p/manifest.json
extract over an existing manifest|1|^moltivan-dat: taken/manifest.json: already exists; give --force to replace it$|"$0" extract a.dat taken
extract over the sources it came from|1|^moltivan-dat: p/resources/schrift.png: already exists; give --force to replace it$|"$0" extract a.dat p
list of a device|2|^moltivan-dat: /dev/zero: is a device, not a file$|"$0" list /dev/zero
check of a device|2|^moltivan-dat: /dev/zero: is a device, not a file$|"$0" check /dev/zero
list of a pipe|2|^moltivan-dat: fifo: is a pipe, not a file$|"$0" list fifo
extract of a pipe|2|^moltivan-dat: fifo: is a pipe, not a file$|"$0" extract fifo out
check of a folder|2|^moltivan-dat: p: is a folder, not a file$|"$0" check p
manifest that is a pipe|1|^moltivan-dat: fifo: is a pipe, not a file$|"$0" build fifo -o out.dat
raw source of 2.5 GB|1|^moltivan-dat: ./big.bin: has 2621440000 bytes and would make the archive pass 2 GiB (catalogue entry 0.1.2)$|"$0" build p/huge.json -o out.dat -I .
PNG declaring 16384 x 16384|1|^moltivan-dat: p/pictures/bomb.png: is 16384 x 16384 pixels; a picture needs a width that is a multiple of 8 up to 640 and a height up to 480 (catalogue entry 0.2.1)$|"$0" build p/bomb.json -o out.dat
PNG damaged inside|1|^moltivan-dat: p/pictures/damaged.png: is not a readable PNG ([^()]*) (catalogue entry 0.2.1)$|"$0" build p/damaged.json -o out.dat
PNG cut short|1|^moltivan-dat: p/pictures/cut.png: is not a readable PNG (the file ends early) (catalogue entry 0.2.1)$|"$0" build p/cut.json -o out.dat
extract with an unknown option|2|extract: unknown option "--forced"|"$0" extract a.dat x --forced
new into a folder that holds files|1|^moltivan-dat: p: is not empty; new writes only into a new or empty folder$|"$0" new p
new over a file|1|^moltivan-dat: a.dat: is not a folder$|"$0" new a.dat
new with an empty name|2|^moltivan-dat: new: the folder name is empty; see moltivan-dat --help$|"$0" new ''
CASES

# A folder new cannot list is said to be that, not "not empty" (root lists anything, so the tool
# runs as nobody there).
mkdir locked && chmod 000 locked && chmod 755 .
as_other=""
[ "$(id -u)" -eq 0 ] && as_other="setpriv --reuid=65534 --regid=65534 --clear-groups"
if $as_other "$tool" --help > /dev/null 2>&1; then
    $as_other "$tool" new locked > /dev/null 2> "$err" && fail "new into a folder it cannot list"
    grep -qx 'moltivan-dat: locked: cannot be listed: Permission denied' "$err" ||
        fail "new into a folder it cannot list says: $(cat "$err")"
else
    echo "note: the tool cannot run as another user here; the unlistable folder is not tried"
fi
chmod 755 locked

# With --force, extract replaces what is there, and what it writes builds the same archive again.
"$tool" extract a.dat taken --force 2> "$err" || fail "extract --force: $(cat "$err")"
grep -q '"MOLTIVAN.INI"' taken/manifest.json || fail "extract --force replaces the manifest"
"$tool" build taken/manifest.json -o b.dat && cmp -s a.dat b.dat || fail "the forced extract builds the same archive"
find . -name '*.part' | grep -q . && fail "temporary files are left behind"

[ $failures -eq 0 ] && echo "all passed"
exit $failures
