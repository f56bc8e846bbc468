#!/usr/bin/env bash
# Exports from the browser ("s") that cannot be written, on real file systems: a read-only directory,
# a read-only file, a read-only file system and a full one (both as root, where tmpfs can be mounted),
# a file size limit, and a name that leaves the directory. Each sounds the failure tone and no success
# tone, names no written file in the report, leaves no partial file and keeps an existing file as it was.
set -u
. "${BASH_SOURCE%/*}/lib/manifest.sh"
build=$1
work=$(mktemp -d)
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2> /dev/null
  chmod -R u+w "$work" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/src"
cd "$work/src" || exit 1
head -c 4096 /dev/zero > font.fnt
for i in $(seq 16); do echo "................"; done > pointer.txt
convert -size 640x32 xc:'#204080' PNG8:band.png
convert -size 640x412 xc:black PNG8:lock.png
convert -size 640x480 -seed 4 plasma:red-blue -colors 16 -type Palette PNG8:bild.png
for i in $(seq 300); do echo "Zeile $i: ein Text, der laenger ist als ein paar Kilobyte."; done > text.txt
make_archive() { # root-entry JSON, output
  write_manifest band.png '{ "title": "Katalog", "children": [ '"$1"' ] }'
  "$build/moltivan-dat" build manifest.json -o "$2" || fail "building $2"
}
make_archive '{ "title": "Bild", "file": "BILD.PCX", "picture": "bild.png" }' "$work/bild.dat"
make_archive '{ "title": "Text", "file": "BILD.TXT", "text": "text.txt" }' "$work/text.dat"
# The archive tool writes only plain names, so the name that leaves the directory is put in afterwards.
make_archive '{ "title": "Bild", "file": "XXXBILD.PCX", "picture": "bild.png" }' "$work/escape.dat"
offset=$(grep -obUa "XXXBILD.PCX" "$work/escape.dat" | head -1 | cut -d: -f1)
printf '../' | dd of="$work/escape.dat" bs=1 seek="$offset" conv=notrunc status=none
# A script that ends in "idle" would keep the headless host waiting; a short wait ends it.
printf 'idle\nkey s\nidle\nwait 0.1\n' > "$work/script"

# The first row of the list shows entry 1, the root's first child.
# run NAME DIR TARGET [ULIMIT_KB]: the export from the browser in DIR, where DIR/TARGET may exist.
run() {
  local name=$1 dir=$2 target=$3 limit=${4:-unlimited}
  mkdir -p "$work/out-$name"
  local before after
  # shellcheck disable=SC2012 # the listing with modes, sizes and names is what must not change
  # shellcheck disable=SC2012 # the listing with modes, sizes and names is what must not change
  before=$(cd "$dir" && ls -la --time-style=+ . | sort; [ -f "$target" ] && md5sum "$target")
  (ulimit -f "$limit"
   timeout 120 "$build/moltivan-headless" --dir "$dir" --out "$work/out-$name" --script "$work/script" -- qm > /dev/null) \
    || fail "$name: the run"
  # shellcheck disable=SC2012 # as before
  # shellcheck disable=SC2012 # as before
  after=$(cd "$dir" && ls -la --time-style=+ . | sort; [ -f "$target" ] && md5sum "$target")
  local report="$work/out-$name/report.txt"
  grep -q " tone 80 3\$" "$report" || fail "$name: no failure tone: $(cat "$report")"
  grep -q " tone 900 " "$report" && fail "$name: the success tone sounded"
  grep -q " file " "$report" && fail "$name: a file was reported written"
  [ "$before" = "$after" ] || fail "$name: the directory changed: $before // $after"
}

fresh() { # DIR ARCHIVE: a folder with the archive and an existing export file of other content
  rm -rf "$1"; mkdir -p "$1"; cp "$2" "$1/MOLTIVAN.DAT"
}

for kind in bild text; do
  target=BILD.PCX; [ $kind = text ] && target=BILD.TXT
  dir=$work/$kind-ro-dir; fresh "$dir" "$work/$kind.dat"; echo alt > "$dir/$target"
  chmod 555 "$dir"; run $kind-ro-dir "$dir" $target; chmod 755 "$dir"

  dir=$work/$kind-ro-file; fresh "$dir" "$work/$kind.dat"; echo alt > "$dir/$target"; chmod 444 "$dir/$target"
  run $kind-ro-file "$dir" $target

  dir=$work/$kind-limit; fresh "$dir" "$work/$kind.dat"; echo alt > "$dir/$target"
  run $kind-limit "$dir" $target 8
done

dir=$work/escape/run; mkdir -p "$dir"; cp "$work/escape.dat" "$dir/MOLTIVAN.DAT"
run escape "$dir" ../BILD.PCX
[ -e "$work/escape/BILD.PCX" ] && fail "escape: a file was written outside the directory"

if [ "$(id -u)" = 0 ] && mkdir -p "$work/tmpfs" && mount -t tmpfs -o size=256k tmpfs "$work/tmpfs" 2> /dev/null; then
  mounted=$work/tmpfs
  for kind in bild text; do
    target=BILD.PCX; [ $kind = text ] && target=BILD.TXT
    rm -rf "${mounted:?}"/*; cp "$work/$kind.dat" "$mounted/MOLTIVAN.DAT"; echo alt > "$mounted/$target"
    dd if=/dev/zero of="$mounted/filler" bs=4k status=none 2> /dev/null
    run $kind-full "$mounted" $target
    rm -f "$mounted/filler"
    mount -o remount,ro "$mounted" || fail "remounting read-only"
    run $kind-ro-fs "$mounted" $target
    mount -o remount,rw "$mounted"
  done
else
  echo "note: not root or no tmpfs here; the full and read-only file systems were not tried"
fi
echo ok
