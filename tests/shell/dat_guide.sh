# docs/manifest.md: every command of its sh blocks runs as printed, in order, from an empty folder,
# and its convert command turns a picture of many colours into one that build takes.
set -u
build="$1"
guide="$2/docs/manifest.md"
. "$2/tests/shell/lib/skip.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export PATH="$build:$PATH"

awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$guide" > guide.sh
[ "$(grep -c 'moltivan-dat new' guide.sh)" -ge 1 ] || fail "the guide's commands were not found"
mkdir run
(cd run && bash -e -o pipefail ../guide.sh) > out.txt 2>&1 || fail "the guide's commands: $(tail -5 out.txt)"
grep -q 'warning: entry 3 text: 900 lines; the viewer shows the first 850$' out.txt ||
    fail "check warns as the guide says: $(cat out.txt)"
[ -s run/mein-katalog/MOLTIVAN.DAT ] || fail "the guide builds an archive"

command -v convert > /dev/null || skip "ImageMagick's convert is not installed"
convert=$(grep -o '`convert in\.png[^`]*`' "$guide" | head -1 | tr -d '`')
[ -n "$convert" ] || fail "the guide names the convert command"
moltivan-dat new p > /dev/null
convert -size 64x64 gradient:red-blue in.png
sed 's|"pictures/quadrat.png"|"in.png"|' p/manifest.json > p/many.json
moltivan-dat build p/many.json -o many.dat -I . 2> err.txt && fail "a picture of many colours is refused"
grep -qF "$convert" err.txt || fail "the error names the convert command: $(cat err.txt)"
$convert || fail "$convert"
sed 's|"pictures/quadrat.png"|"out.png"|' p/manifest.json > p/few.json
moltivan-dat build p/few.json -o few.dat -I . 2> err.txt || fail "the converted picture builds: $(cat err.txt)"

[ $failures -eq 0 ] && echo "all passed"
exit $failures
