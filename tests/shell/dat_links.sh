# moltivan-dat against planted links, pipes, sources outside the manifest's folder and a PNG of
# palette entries it lacks: each case through the real tool, with its status, its one line on standard error (or none), the state of the target
# afterwards, and the checksums of a folder outside that a write through a link would change.
set -u
tool="$1/moltivan-dat"
work=$(mktemp -d)
err=$(mktemp)
trap 'rm -rf "$work" "$err"' EXIT
cd "$work" || exit 1
export lib="$2/tests/shell/lib"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$tool" new p > /dev/null || { echo "FAIL: new"; exit 1; }
# A raw resource too, so that every kind of file extract writes is there.
sed 's|{ "name": "MOLTIVAN.INI"|{ "name": "EXTRA.BIN", "raw": "texts/gruss.txt" },\n    &|' p/manifest.json > p/all.json
"$tool" build p/all.json -o a.dat || { echo "FAIL: build of the starter project"; exit 1; }

# The folder outside holds files of the names extract writes, so that a write through a link shows.
mkdir outside
for name in manifest.json gruss.txt maus.txt schrift.png extra.bin secret.txt; do
    echo "mine: $name" > "outside/$name"
done
outside() { (cd outside && find . -printf '%p %y %s %m\n' | sort && find . -type f -exec md5sum {} + | sort); }
before=$(outside)

# name | setup in a fresh folder t | status | pattern of the one line on standard error, or - for
# none | command | what must hold afterwards
while IFS='|' read -r name setup status pattern command after; do
    [ -z "$name" ] && continue
    rm -rf t
    bash -c "$setup" || { fail "$name: setup"; continue; }
    timeout 20 bash -c "$command" "$tool" > /dev/null 2> "$err"
    rc=$?
    [ "$rc" -eq "$status" ] || fail "$name: status $rc, expected $status ($(cat "$err"))"
    if [ "$pattern" = - ]; then
        [ -s "$err" ] && fail "$name: says $(cat "$err")"
    else
        [ "$(wc -l < "$err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$err")"
        grep -q -- "$pattern" "$err" || fail "$name: '$(cat "$err")' lacks '$pattern'"
    fi
    bash -c "$after" || fail "$name: afterwards, not: $after"
    [ "$(outside)" = "$before" ] || fail "$name: the folder outside changed"
    find outside -maxdepth 1 -name '*.part' | grep -q . && fail "$name: a temporary file outside"
done <<'CASES'
resources is a link|mkdir t && ln -s ../outside t/resources|1|^moltivan-dat: t/resources: is a link; extract writes only into real folders$|"$0" extract a.dat t|[ -L t/resources ] && [ ! -e t/entries ] && [ ! -e t/manifest.json ]
entries is a link, with --force|mkdir t && ln -s ../outside t/entries|1|^moltivan-dat: t/entries: is a link; extract writes only into real folders$|"$0" extract a.dat t --force|[ ! -e t/manifest.json ] && [ ! -e t/resources ]
the folder is a link|ln -s outside t|1|^moltivan-dat: t: is a link; extract writes only into real folders$|"$0" extract a.dat t --force|[ -L t ]
the folder is a link named with a slash|ln -s outside t|1|^moltivan-dat: t: is a link; extract writes only into real folders$|"$0" extract a.dat t/ --force|[ -L t ]
manifest.json is a link, without --force|mkdir t && ln -s ../outside/manifest.json t/manifest.json|1|^moltivan-dat: t/manifest.json: already exists; give --force to replace it$|"$0" extract a.dat t|[ -L t/manifest.json ] && [ ! -e t/resources/schrift.png ]
manifest.json is a link, replaced|mkdir t && ln -s ../outside/manifest.json t/manifest.json|0|-|"$0" extract a.dat t --force|[ -f t/manifest.json ] && [ ! -L t/manifest.json ] && grep -q MOLTIVAN.INI t/manifest.json
a text is a link, replaced|mkdir -p t/entries && ln -s ../../outside/gruss.txt t/entries/gruss.txt|0|-|"$0" extract a.dat t --force|[ ! -L t/entries/gruss.txt ] && cmp -s t/entries/gruss.txt p/texts/gruss.txt
the pointer drawing is a link, replaced|mkdir -p t/resources && ln -s ../../outside/maus.txt t/resources/maus.txt|0|-|"$0" extract a.dat t --force|[ ! -L t/resources/maus.txt ] && [ "$(wc -l < t/resources/maus.txt)" -eq 16 ]
a PNG is a link, replaced|mkdir -p t/resources && ln -s ../../outside/schrift.png t/resources/schrift.png|0|-|"$0" extract a.dat t --force|[ ! -L t/resources/schrift.png ] && [ -s t/resources/schrift.png ]
a raw file is a link, replaced|mkdir -p t/resources && ln -s ../../outside/extra.bin t/resources/extra.bin|0|-|"$0" extract a.dat t --force|[ ! -L t/resources/extra.bin ] && cmp -s t/resources/extra.bin p/texts/gruss.txt
a dangling link is replaced|mkdir t && ln -s ../outside/new.json t/manifest.json|0|-|"$0" extract a.dat t --force|[ -f t/manifest.json ] && [ ! -L t/manifest.json ] && [ ! -e outside/new.json ]
manifest.json is a pipe|mkdir t && mkfifo t/manifest.json|1|^moltivan-dat: t/manifest.json: is a pipe; extract replaces only files and links$|"$0" extract a.dat t --force|[ -p t/manifest.json ] && [ ! -e t/resources ]
a text is a pipe, without --force|mkdir -p t/entries && mkfifo t/entries/gruss.txt|1|^moltivan-dat: t/entries/gruss.txt: is a pipe; extract replaces only files and links$|"$0" extract a.dat t|[ -p t/entries/gruss.txt ] && [ ! -e t/resources ]
a source given with ..|cp -r p t && sed 's,"texts/gruss.txt","../outside/secret.txt",' p/manifest.json > t/m.json|1|^moltivan-dat: t/m.json: catalogue entry [0-9.]*: text: "../outside/secret.txt" leaves the manifest's folder (an absolute path or ".."); name the file from there or from a folder given with -I$|"$0" build t/m.json -o t/out.dat|[ ! -e t/out.dat ]
a source given as an absolute path|cp -r p t && sed "s,\"pictures/quadrat.png\",\"$PWD/outside/schrift.png\"," p/manifest.json > t/m.json|1|^moltivan-dat: t/m.json: catalogue entry [0-9.]*: picture: "/.*/outside/schrift.png" leaves the manifest's folder|"$0" build t/m.json -o t/out.dat|[ ! -e t/out.dat ]
a resource given with ..|cp -r p t && sed 's,"resources/pointer.txt","resources/../../outside/maus.txt",' p/manifest.json > t/m.json|1|^moltivan-dat: t/m.json: resources\[1\] (MAUS.CUR): "resources/../../outside/maus.txt" leaves the manifest's folder|"$0" build t/m.json -o t/out.dat|[ ! -e t/out.dat ]
a PNG of palette entries it lacks|cp -r p t && python3 "$lib/make_png.py" bad-index t/pictures/quadrat.png|1|^moltivan-dat: t/pictures/quadrat.png: uses palette index 7 at 4, 0, but its palette has 4 colours (catalogue entry [0-9.]*)$|"$0" build t/manifest.json -o t/out.dat|[ ! -e t/out.dat ]
a PNG is a folder|mkdir -p t/resources/schrift.png|1|^moltivan-dat: t/resources/schrift.png: is a folder; extract replaces only files and links$|"$0" extract a.dat t --force|[ -d t/resources/schrift.png ] && [ ! -e t/manifest.json ]
CASES

[ $failures -eq 0 ] && echo "all passed"
exit $failures
