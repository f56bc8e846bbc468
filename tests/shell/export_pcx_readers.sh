#!/usr/bin/env bash
# A picture exported from the picture view ("s") is read by two independent PCX readers, ImageMagick
# and netpbm's pcxtoppm, and both give exactly the pixels of the picture view's snapshot.
set -u
. "${BASH_SOURCE%/*}/lib/manifest.sh"
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in convert pcxtoppm pnmtopng; do command -v $tool > /dev/null || fail "$tool is missing (scripts/install-deps.sh)"; done

mkdir -p "$work/src" "$work/dir" "$work/out"
cd "$work/src" || exit 1
head -c 4096 /dev/zero > font.fnt
for _ in $(seq 16); do echo "................"; done > pointer.txt
convert -size 640x32 xc:'#204080' PNG8:band.png
convert -size 640x412 xc:black PNG8:lock.png
# Sixteen colours in every corner of the screen, with runs long and short in every plane.
convert -size 640x480 -seed 4 plasma:red-blue -colors 16 -type Palette PNG8:bild.png
write_manifest band.png '{ "title": "Katalog", "children": [ { "title": "Bild", "file": "BILD.PCX", "picture": "bild.png" } ] }'
"$build/moltivan-dat" build manifest.json -o "$work/dir/MOLTIVAN.DAT" || fail "building the archive"

printf 'idle\nkey Enter\nidle\nkey s\nidle\nsnap view\n' > "$work/script"
timeout 120 "$build/moltivan-headless" --dir "$work/dir" --out "$work/out" --script "$work/script" -- qm > /dev/null \
  || fail "the run"
pcx="$work/dir/BILD.PCX"
[ -f "$pcx" ] || fail "no BILD.PCX; report: $(cat "$work/out/report.txt")"
[ -f "$work/out/view.png" ] || fail "no snapshot"
size=$(stat -c %s "$pcx")
grep -q " file BILD.PCX $size\$" "$work/out/report.txt" || fail "report does not name the file: $(cat "$work/out/report.txt")"
grep -q " tone 900 1\$" "$work/out/report.txt" || fail "no success tone"
grep -q " tone 80 " "$work/out/report.txt" && fail "a failure tone sounded"

convert "$pcx" -depth 8 "$work/magick.ppm" || fail "ImageMagick cannot read the PCX file"
pcxtoppm "$pcx" > "$work/netpbm.ppm" 2> "$work/netpbm.err" || fail "pcxtoppm cannot read it: $(cat "$work/netpbm.err")"
# The same pixels, whatever header each tool writes: compare the pictures as PNG pixel data.
for reader in magick netpbm; do
  pnmtopng "$work/$reader.ppm" > "$work/$reader.png" 2> /dev/null || fail "$reader output is no PPM"
  "$build/tests/png-compare" "$work/out/view.png" "$work/$reader.png" || fail "$reader: pixels differ from the view"
done
echo ok
