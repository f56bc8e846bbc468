#!/usr/bin/env bash
# File names through the real programs, on Linux and, in the Windows build, under Wine: folders and
# archive paths with umlauts (under Wine as C:\Users\Jürgen... in the prefix) for moltivan-dat
# extract, build and check and for both exports; and a table of names an archive can give its
# entries, among them those Windows refuses or takes for something else (devices, drives, streams,
# wildcards, a dot or blank at the end): check reports them, extract warns and writes a safe name of
# its own, build refuses them, and the export writes none of them, here or anywhere else. Each
# system refuses the same names, since a file made on one is opened on the other.
set -u
. "${BASH_SOURCE%/*}/lib/skip.sh"
build=$(cd "$1" && pwd)
source_dir=$2
work=$(mktemp -d)
home=""
trap 'rm -rf "$work" "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if [ -x "$build/wine-run" ]; then
  wine=1
  prefix=${WINEPREFIX:-$build/wineprefix}
  [ -d "$prefix/drive_c/users" ] && "$build/moltivan-dat" --version > /dev/null 2>&1 ||
    skip_unless_ci "Wine cannot run the Windows programs here (no prefix at $prefix)"
  home=$(mktemp -d "$prefix/drive_c/users/Jürgen.XXXXXX")
  at="C:\\Users\\${home##*/}"
  separator="\\"
else
  wine=0
  home=$work/Jürgen
  mkdir "$home"
  at=$home
  separator=/
fi
# at PATH: PATH under $home as the programs are given it (C:\Users\Jürgen.1a2b3c\Spiele under Wine).
at() { printf '%s%s%s' "$at" "$separator" "${1//\//$separator}"; }
# The name an export of the code page 437 bytes NAME has on the disk: Windows names files in
# Unicode, Linux takes the bytes as they are.
on_disk() { if [ "$wine" = 1 ]; then printf '%b' "$1" | iconv -f CP437 -t UTF-8; else printf '%b' "$1"; fi; }
listing() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort); }

# Umlauts in the folders, the archive's path and a source's path: extract, build from sources found
# through an -I folder, check, and both exports as the Linux goldens have them.
mkdir -p "$home/Spiele" "$home/Schätze"
cp "$build/demo/MOLTIVAN.DAT" "$home/Spiele/Grüße.dat"
"$build/moltivan-dat" extract "$(at Spiele/Grüße.dat)" "$(at 'Mein Entpacktes')" || fail "extract into a folder with umlauts"
mv "$home/Mein Entpacktes/resources" "$home/Schätze/"
mv "$home/Mein Entpacktes/entries/liesmich.txt" "$home/Mein Entpacktes/entries/Lies mich, Jürgen.txt"
sed -i 's|"entries/liesmich.txt"|"entries/Lies mich, Jürgen.txt"|' "$home/Mein Entpacktes/manifest.json"
"$build/moltivan-dat" build "$(at 'Mein Entpacktes/manifest.json')" -I "$(at Schätze)" -o "$(at Spiele/Größer.dat)" ||
  fail "build from a folder with umlauts"
cmp -s "$home/Spiele/Größer.dat" "$build/demo/MOLTIVAN.DAT" || fail "the rebuilt archive is not the demo archive"
"$build/moltivan-dat" check "$(at Spiele/Größer.dat)" > /dev/null || fail "check of an archive with umlauts in its path"
scenario=$source_dir/tests/scenarios/export_browser
mv "$home/Spiele/Größer.dat" "$home/Spiele/MOLTIVAN.DAT"
"$build/moltivan-headless" --dir "$(at Spiele)" --out "$(at Ausgabe)" --script "$scenario/script" -- "$(cat "$scenario/tail")" \
  > /dev/null || fail "the export run in a folder with umlauts"
cmp -s "$home/Ausgabe/report.txt" "$scenario/expected/report.txt" || fail "the export run's report: $(cat "$home/Ausgabe/report.txt")"
for golden in "$scenario/expected/files"/*; do
  cmp -s "$golden" "$home/Spiele/${golden##*/}" || fail "export ${golden##*/} in a folder with umlauts"
done

# The names, as code page 437 bytes (printf %b), each on an entry of its own; whether it is a plain
# file name; and the file extract makes for its text or picture.
cat > "$work/names" << 'NAMES'
CON.TXT         no  con_.txt
nul.PCX         no  nul_.png
Aux.TXT         no  aux_.txt
COM1.TXT        no  com1_.txt
lpt9.PCX        no  lpt9_.png
PRN\x20.TXT     no  prn_.txt
COM\xfd.TXT     no  com_.txt
CONOUT$.TXT     no  conout_.txt
C:X.PCX         no  c_x.png
X.TXT:S         no  x.txt
A<B.TXT         no  a_b.txt
C>D.TXT         no  c_d.txt
E"F.TXT         no  e_f.txt
G|H.TXT         no  g_h.txt
I?J.TXT         no  i_j.txt
K*L.TXT         no  k_l.txt
M\\N.TXT        no  m_n.txt
O/P.TXT         no  o_p.txt
..\\Q.PCX       no  unnamed.png
R.TXT.          no  r.txt
S.TXT\x20       no  s.txt
\x1bT.TXT       no  _t.txt
COM10.TXT       yes com10.txt
CONSOLE.PCX     yes console.png
NULL.TXT        yes null.txt
\x20LEER.TXT    yes _leer.txt
GR\x9a\xe1E.TXT yes gr__e.txt
NAMES
count=$(wc -l < "$work/names")

# One archive with an entry of each name: built under placeholders, which are then overwritten
# (build writes no such name).
p="$home/Projekt für Jürgen"
"$build/moltivan-dat" new "$(at "Projekt für Jürgen")" > /dev/null || fail "new in a folder with umlauts"
entries=""
i=0
# content NAME: the manifest's key and source for an entry of that name, a picture or a text.
content() { case "$(printf '%b' "$1")" in *.PCX*) echo '"picture": "pictures/quadrat.png"' ;; *) echo '"text": "texts/gruss.txt"' ;; esac; }
while read -r name _ _; do
  i=$((i + 1))
  extension=.TXT
  case "$(content "$name")" in *picture*) extension=.PCX ;; esac
  entries+="${entries:+,}{\"title\": \"Eintrag $i\", \"file\": \"$(printf 'N%02dXXXXX' "$i")$extension\", $(content "$name")}"
done < "$work/names"
template=$(sed -n '1,/"catalogue": {/p' "$p/manifest.json")
printf '%s\n"title": "Namen", "children": [%s]}}\n' "$template" "$entries" > "$p/names.json"
"$build/moltivan-dat" build "$p/names.json" -o "$work/names.dat" || fail "building the archive of names"
i=0
while read -r name _ _; do
  i=$((i + 1))
  placeholder=$(printf 'N%02dXXXXX' "$i")
  offset=$(grep -obUa "$placeholder" "$work/names.dat" | head -1 | cut -d: -f1)
  [ -n "$offset" ] || fail "no placeholder $placeholder"
  { printf '%b' "$name"; head -c 12 /dev/zero; } | head -c 12 |
    dd of="$work/names.dat" bs=1 seek="$offset" conv=notrunc status=none
done < "$work/names"

# check names each entry whose name is not plain, by its number (the root is entry 0).
cp "$work/names.dat" "$home/Namen.dat"
"$build/moltivan-dat" check "$(at Namen.dat)" > "$work/check.txt" 2>&1
[ $? -eq 1 ] || fail "check passed an archive of bad names: $(cat "$work/check.txt")"
# extract writes every entry under a name of its own and warns of each name build will refuse.
"$build/moltivan-dat" extract "$(at Namen.dat)" "$(at Namen)" > /dev/null 2> "$work/extract.txt" ||
  fail "extract: $(cat "$work/extract.txt")"
files=$(grep -o '"entries/[^"]*"' "$home/Namen/manifest.json")
# build refuses each such name as the manifest that extract wrote spells it (JSON, UTF-8).
mapfile -t spelled < <(grep -o '"file": .*' "$home/Namen/manifest.json" | sed 's/^"file": //; s/,$//')
[ "${#spelled[@]}" -eq "$count" ] || fail "extract's manifest has ${#spelled[@]} file names"
# A manifest of one entry beside the starter project's sources.
one_entry=$(sed -n '1,/"catalogue": {/p' "$p/manifest.json")
i=0
while read -r name plain file; do
  i=$((i + 1))
  row="entry $i ($name)"
  grep -q ": entry $i: export file name .* is not a plain file name$" "$work/check.txt"
  [ $? -eq "$([ "$plain" = yes ] && echo 1 || echo 0)" ] || fail "$row: check says: $(cat "$work/check.txt")"
  grep -q ": warning: entry $i: file name .* is not a plain file name; build refuses it$" "$work/extract.txt"
  [ $? -eq "$([ "$plain" = yes ] && echo 1 || echo 0)" ] || fail "$row: extract says: $(cat "$work/extract.txt")"
  grep -qxF "\"entries/$file\"" <<< "$files" && [ -f "$home/Namen/entries/$file" ] ||
    fail "$row: extract did not write entries/$file: $files"
  printf '%s\n"title": "Ein Name", "children": [{"title": "Eintrag", "file": %s, %s}]}}\n' \
    "$one_entry" "${spelled[i - 1]}" "$(content "$name")" > "$p/one.json"
  "$build/moltivan-dat" build "$p/one.json" -o "$work/one.dat" 2> "$work/build.txt"
  status=$?
  if [ "$plain" = yes ]; then
    [ "${spelled[i - 1]}" = "\"$(printf '%b' "$name" | iconv -f CP437 -t UTF-8)\"" ] ||
      fail "$row: extract's manifest names it ${spelled[i - 1]}"
    [ "$status" -eq 0 ] || fail "$row: build refused it: $(cat "$work/build.txt")"
  else
    [ "$status" -eq 1 ] && grep -q 'is not a plain file name of at most 12 characters$' "$work/build.txt" ||
      fail "$row: build status $status: $(cat "$work/build.txt")"
  fi
done < "$work/names"
# Nothing beside the entries: extract's own names are all plain.
[ "$(find "$home/Namen/entries" -type f | wc -l)" -eq "$count" ] || fail "extract wrote: $(listing "$home/Namen/entries")"

# The export of each entry from the browser ("s", then down to the next): a failure tone for each
# name that is not plain, the file for each plain one, and nothing anywhere else.
mkdir -p "$home/Export" "$work/cwd"
cp "$work/names.dat" "$home/Export/MOLTIVAN.DAT"
for _ in $(seq "$count"); do printf 'key s\nidle\nkey Down\nidle\n'; done > "$work/script"
touch "$work/before"
(cd "$work/cwd" && "$build/moltivan-headless" --dir "$(at Export)" --out "$work/out" --script "$work/script" -- qm > /dev/null) ||
  fail "the export run"
outcomes=$(grep -oE ' (tone 80 3|tone 900 1)$' "$work/out/report.txt" | sed 's/^ //')
expected="" wanted="./MOLTIVAN.DAT"
while read -r name plain _; do
  if [ "$plain" = yes ]; then
    expected+="tone 900 1"$'\n'
    wanted+=$'\n'"./$(on_disk "$name")"
  else
    expected+="tone 80 3"$'\n'
  fi
done < "$work/names"
[ "$outcomes"$'\n' = "$expected" ] || fail "the export's tones: $outcomes"
[ "$(listing "$home/Export")" = "$(LC_ALL=C sort <<< "$wanted")" ] || fail "the export folder holds: $(listing "$home/Export")"
[ -z "$(ls -A "$work/cwd")" ] || fail "the export wrote into the current folder: $(ls -A "$work/cwd")"
if [ "$wine" = 1 ]; then
  # C:X.PCX is X.PCX in drive C's current folder; the users' folder holds only what is ours.
  left=$(find "$prefix/drive_c" -maxdepth 2 -newer "$work/before" -type f)
  [ -z "$left" ] || fail "the export wrote outside its folder: $left"
fi

# Over-long: a name of 13 characters is refused, one of 12 code page 437 characters (19 bytes of
# UTF-8) is taken; a folder name longer than any file system takes fails, and nothing is made.
for case in 'DREIZEHN1.TXT|1' 'ÄÖÜäöüß1.TXT|0'; do
  printf '%s\n"title": "Lang", "children": [{"title": "E", "file": "%s", "text": "%s"}]}}\n' \
    "$one_entry" "${case%|*}" texts/gruss.txt > "$p/one.json"
  "$build/moltivan-dat" build "$p/one.json" -o "$work/one.dat" 2> "$work/build.txt"
  [ $? -eq "${case#*|}" ] || fail "build of the name ${case%|*}: $(cat "$work/build.txt")"
done
long=$(printf 'x%.0s' $(seq 300))
before=$(listing "$home")
"$build/moltivan-dat" extract "$(at Namen.dat)" "$(at "$long")" > /dev/null 2> "$work/extract.txt"
[ $? -eq 1 ] && [ "$(wc -l < "$work/extract.txt")" -eq 1 ] && grep -q "^moltivan-dat: .*$long: " "$work/extract.txt" ||
  fail "extract into a folder of 300 characters: $(cat "$work/extract.txt")"
[ "$(listing "$home")" = "$before" ] || fail "extract into a folder of 300 characters made something"
echo "ok: umlaut paths; $count names"
