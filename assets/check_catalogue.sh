#!/usr/bin/env bash
# Checks that the demo archive holds what the program and its users expect of it:
#   check_catalogue.sh MOLTIVAN_DAT_TOOL ARCHIVE
set -uo pipefail
tool=$1 archive=$2
list=$("$tool" list "$archive") || { echo "cannot list $archive"; exit 1; }
failed=0
expect() { # description, test
  if ! eval "$2"; then echo "demo archive: $1"; failed=1; fi
}
entries=$(grep -cE '^ +[0-9]+ level ' <<<"$list")
texts=$(grep -cE 'text at [0-9]+' <<<"$list")
pictures=$(grep -cE 'picture [0-9]+ x [0-9]+, [0-9]+ bytes at' <<<"$list")
deepest=$(grep -oE '^ +[0-9]+ level [0-9]+' <<<"$list" | awk '{ if ($3 > m) m = $3 } END { print m + 0 }')
longest=$(grep -oE 'text at [0-9]+, [0-9]+ lines' <<<"$list" | awk '{ if ($4 > m) m = $4 } END { print m + 0 }')
widest=$(grep -oE 'lines of [0-9]+' <<<"$list" | awk '{ if ($3 > m) m = $3 } END { print m + 0 }')
expect "entry 2 must be the help text HILFE.TXT" 'grep -qE "^ +2 level .* HILFE\.TXT .*text at" <<<"$list"'
expect "FRAGEBOG.TXT must be a text" 'grep -qE " FRAGEBOG\.TXT .*text at" <<<"$list"'
expect "VELDTROP.TXT must be a text" 'grep -qE " VELDTROP\.TXT .*text at" <<<"$list"'
expect "at least 40 entries, not $entries" '[ "$entries" -ge 40 ]'
expect "at least 12 texts, not $texts" '[ "$texts" -ge 12 ]'
expect "at least 8 pictures, not $pictures" '[ "$pictures" -ge 8 ]'
expect "entries three levels below the root, not $deepest" '[ "$deepest" -ge 3 ]'
expect "a text of more than 66 lines, not $longest" '[ "$longest" -gt 66 ]'
expect "lines of at most 78 characters, not $widest" '[ "$widest" -le 78 ]'
for name in SCHRIFT.FNT MAUS.CUR TITEL0.PCX TITEL1.PCX BUTTONS.PCX SCHLOSS.PCX RUNLOGO.PCX LOGOS.PCX MOLTIVAN.INI; do
  expect "resource $name missing" 'grep -qE "^ +[0-9]+ $name " <<<"$list"'
done
expect "moltivan-dat check must find nothing" '"$tool" check "$archive" >/dev/null'
exit $failed
