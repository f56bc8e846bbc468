# moltivan-dat on a 6 GB sparse copy of an archive: list and check read only the blocks positions
# reach, so they stay small in memory. Prints the time and peak memory of each; fails above 20 MB.
# Then build on a 40 MB catalogue, within 1.5 times the archive and 20 MB.
set -u
tool="$1/moltivan-dat"
. "$2/tests/shell/lib/skip.sh"
grep -q '^MOLTIVAN_SANITIZE:BOOL=ON' "$1/CMakeCache.txt" 2> /dev/null &&
    skip "the memory of a sanitizer build says nothing about the tool's"
[ -x /usr/bin/time ] || skip_unless_ci "GNU time (/usr/bin/time) is not installed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$tool" new p > /dev/null && "$tool" build p/manifest.json -o big.dat || { echo "FAIL: starter archive"; exit 1; }
"$tool" list big.dat > small-list.txt
truncate -s 6G big.dat
for command in list check; do
    /usr/bin/time -v "$tool" "$command" big.dat > out.txt 2> time.txt
    rc=$?
    [ $rc -eq 0 ] || fail "$command: status $rc: $(grep -v '^\s' time.txt)"
    peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
    elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' time.txt)
    echo "$command of a 6 GB file: $elapsed (m:ss), peak $peak KB"
    [ "${peak:-99999}" -lt 20480 ] || fail "$command: peak memory $peak KB, over 20 MB"
done
cmp -s small-list.txt <("$tool" list big.dat) || fail "list shows the same for the grown file"

# build writes each block once as it makes it: 200 blocks of 200 KB (40 MB, every other description
# the same) stay within 1.5 times the archive and 20 MB, and the file is the same bytes as the
# archive made whole in memory for a pipe.
head -c 40000000 /dev/urandom > p/random.bin
{
    sed -n '1,/^  "catalogue"/p' p/manifest.json | sed '$d'
    echo '  "catalogue": { "title": "Gross", "children": ['
    for i in $(seq 200); do
        [ "$i" -gt 1 ] && echo ','
        dd if=p/random.bin of="p/r$i.bin" bs=200000 skip=$((i - 1)) count=1 status=none
        printf '{ "title": "Daten %d", "file": "D%d.BIN", "raw": "r%d.bin", "description": "Eintrag %d" }' \
            "$i" "$i" "$i" $((i % 2))
    done
    echo '] } }'
} > p/large.json
/usr/bin/time -v "$tool" build p/large.json -o large.dat 2> time.txt || fail "build of 40 MB: $(grep -v '^\s' time.txt)"
peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
size=$(stat -c %s large.dat)
echo "build of a $size-byte archive: peak $peak KB"
[ "${peak:-999999}" -le $((size * 3 / 2 / 1024 + 20480)) ] || fail "build: peak memory $peak KB for $size bytes"
"$tool" build p/large.json -o /dev/stdout | cmp -s - large.dat || fail "the file and the pipe get different bytes"
[ "$("$tool" list large.dat | grep -c 'description at ')" -eq 200 ] || fail "the large archive's entries"

[ $failures -eq 0 ] && echo "all passed"
exit $failures
