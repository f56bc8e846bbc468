# moltivan-dat from the command line: build, list, check, extract and rebuild, and its error lines.
set -u
. "${BASH_SOURCE%/*}/lib/manifest.sh"
tool="$1/moltivan-dat"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A 16 x 2 picture of two colours and a 640 x 412 lock picture, as small PNG files.
echo 'iVBORw0KGgoAAAANSUhEUgAAABAAAAACCAMAAABmM6zDAAAABGdBTUEAALGPC/xhBQAAACBjSFJNAAB6JgAAgIQAAPoAAACA6AAAdTAAAOpgAAA6mAAAF3CculE8AAAABlBMVEX/AAAAAP9sof2OAAAAB3RJTUUH6gwWAhAeeMCMWgAAAA5JREFUCNdjYMACGJE5AAAvAAIpOGasAAAAJXRFWHRkYXRlOmNyZWF0ZQAyMDI2LTEyLTIyVDAyOjE2OjMwKzAwOjAwHmGpTgAAACV0RVh0ZGF0ZTptb2RpZnkAMjAyNi0xMi0yMlQwMjoxNjozMCswMDowMG88EfIAAAAASUVORK5CYII=' |
    base64 -d > tiny.png
echo 'iVBORw0KGgoAAAANSUhEUgAAAoAAAAGcAQAAAABhSizzAAAABGdBTUEAALGPC/xhBQAAAAJiS0dEAAHdihOkAAAAB3RJTUUH6gwWAhAeeMCMWgAAAFRJREFUeNrtzDEJAAAIADD7J/bT1wAiCFuARQ0ZC4RCoVAoFAqFQqFQKBQKhUKhUCgUCoVCoVAoFN6EAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAfNAbJRlogq3WHQAAACV0RVh0ZGF0ZTpjcmVhdGUAMjAyNi0xMi0yMlQwMjoxNjozMCswMDowMB5hqU4AAAAldEVYdGRhdGU6bW9kaWZ5ADIwMjYtMTItMjJUMDI6MTY6MzArMDA6MDBvPBHyAAAAAElFTkSuQmCC' |
    base64 -d > lock.png
head -c 4096 /dev/zero | tr '\0' '\125' > font.fnt
for _ in $(seq 16); do echo '####oooo~~~~....'; done > pointer.txt
printf 'Gr\303\274\303\237 Gott\r\nzweite Zeile\n' > gruss.txt
write_manifest tiny.png '{ "title": "Wurzel", "children": [
    { "title": "Gruß", "file": "GRUSS.TXT", "text": "gruss.txt", "description": "Ein Gruß" },
    { "title": "Bild", "file": "BILD.PCX", "picture": "tiny.png" }
  ] }'

"$tool" build manifest.json -o a.dat 2> err.txt || fail "build: $(cat err.txt)"
out=$("$tool" check a.dat); rc=$?
[ $rc -eq 0 ] && [ -z "$out" ] || fail "check of a good archive: status $rc, output: $out"
"$tool" list a.dat > list.txt || fail "list"
grep -q '^   3 TITEL0.PCX .*picture 16 x 2' list.txt || fail "list shows the pictures: $(cat list.txt)"
grep -q '^   1 level 1 .*"Gruß" .*GRUSS.TXT .*text at [0-9]*, 2 lines of 12' list.txt || fail "list shows the entries: $(cat list.txt)"
grep -q '"Gruß" .*description at [0-9]* (1 line);' list.txt || fail "list counts one line as plural: $(cat list.txt)"
"$tool" extract a.dat x 2> err.txt || fail "extract: $(cat err.txt)"
[ -s x/manifest.json ] || fail "extract writes manifest.json"
"$tool" build x/manifest.json -o b.dat 2> err.txt || fail "rebuild: $(cat err.txt)"
cmp -s a.dat b.dat || fail "extract and build give the same archive"
printf 'Gr\303\274\303\237 Gott\nzweite Zeile\n' | cmp -s - x/entries/gruss.txt || fail "texts come back as UTF-8"

# Errors: one line on standard error naming the file, a non-zero status, the target left alone.
expect_error() { # status pattern command...
    local status=$1 pattern=$2
    shift 2
    cp a.dat target.dat
    "$@" > /dev/null 2> err.txt
    local rc=$?
    [ $rc -eq "$status" ] || fail "$*: status $rc, expected $status"
    [ "$(wc -l < err.txt)" -eq 1 ] || fail "$*: not one line: $(cat err.txt)"
    grep -q -- "$pattern" err.txt || fail "$*: '$(cat err.txt)' lacks '$pattern'"
    cmp -s a.dat target.dat || fail "$*: the target was changed"
}
expect_error 1 '^moltivan-dat: nothing.json: no such file$' "$tool" build nothing.json -o target.dat
sed 's/"Wurzel",/"Wurzel"/' manifest.json > broken.json
expect_error 1 '^moltivan-dat: broken.json: not valid JSON: .*line 13' "$tool" build broken.json -o target.dat
sed 's/"gruss.txt"/"fehlt.txt"/' manifest.json > missing.json
expect_error 1 '^moltivan-dat: missing.json: catalogue entry 0.1: text: file "fehlt.txt" not found' "$tool" build missing.json -o target.dat
sed 's/"lock.png"/"tiny.png"/' manifest.json > lock.json
expect_error 1 '^moltivan-dat: ./tiny.png: is 16 x 2 pixels; a lock picture is 640 x 412 (resources\[5\] (SCHLOSS.PCX))' "$tool" build lock.json -o target.dat
expect_error 2 '^moltivan-dat: build: no output file given (-o FILE); see moltivan-dat --help$' "$tool" build manifest.json
expect_error 2 'unknown command "bauen"' "$tool" bauen manifest.json
"$tool" --help | grep -q '^usage: moltivan-dat build MANIFEST -o FILE' || fail "--help shows the usage"
expect_error 2 'moltivan-dat: fehlt.dat: no such file' "$tool" check fehlt.dat
find . -name '*.part' | grep -q . && fail "temporary files are left behind"

# A damaged archive: every problem on its own line with the file and position, and status 1.
lock_at=$(awk '$2 == "SCHLOSS.PCX" { print $4 }' list.txt)
head -c $((lock_at + 100)) a.dat > cut.dat
"$tool" check cut.dat > problems.txt; rc=$?
[ $rc -eq 1 ] || fail "check of a damaged archive: status $rc"
grep -q '^cut.dat:[0-9]*: SCHLOSS.PCX: lock picture of 32960 bytes runs past the end of the file$' problems.txt ||
    fail "check names the lock picture: $(cat problems.txt)"
grep -q '^cut.dat:[0-9]*: MOLTIVAN.INI: catalogue runs past the end of the file$' problems.txt ||
    fail "check names the catalogue: $(cat problems.txt)"
grep -qv '^cut.dat:[0-9]*: ' problems.txt && fail "every line names the file and a position: $(cat problems.txt)"

[ $failures -eq 0 ] && echo "all passed"
exit $failures
