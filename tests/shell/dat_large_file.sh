# moltivan-dat on a 6 GB sparse copy of an archive: list and check read only the blocks positions
# reach, so they stay small in memory. Prints the time and peak memory of each; fails above 20 MB.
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

[ $failures -eq 0 ] && echo "all passed"
exit $failures
