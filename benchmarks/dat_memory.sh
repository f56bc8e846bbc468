#!/usr/bin/env bash
# Peak memory and time of `moltivan-dat build` on a catalogue of 2,001 entries and about 40 MB
# (1,000 texts and 1,000 raw blocks of about 20 KB each, descriptions partly shared), for one tool or
# two side by side (the second, say, built from an earlier commit), in alternating runs. The
# archives the tools make must be the same bytes.
# Usage: benchmarks/dat_memory.sh TOOL [OTHER_TOOL] [ROUNDS]   (ROUNDS 5 unless given)
set -u
tools=("$(readlink -f "${1:?usage: dat_memory.sh TOOL [OTHER_TOOL] [ROUNDS]}")")
[ -n "${2:-}" ] && tools+=("$(readlink -f "$2")")
rounds=${3:-5}
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

"${tools[0]}" new p > /dev/null || exit 1
head -c 20000000 /dev/urandom > p/random.bin
{
  sed -n '1,/^  "catalogue"/p' p/manifest.json | sed '$d'
  echo '  "catalogue": { "title": "Gross", "children": ['
  for i in $(seq 2000); do
    [ "$i" -gt 1 ] && echo ','
    description="Eintrag $i"
    [ $((i % 10)) -eq 0 ] && description="Jeder zehnte Eintrag"
    if [ $((i % 2)) -eq 0 ]; then
      seq "$i" $((i + 4200)) > "p/texts/t$i.txt"
      printf '{ "title": "Text %d", "file": "T%d.TXT", "text": "texts/t%d.txt", "description": "%s" }' "$i" "$i" "$i" "$description"
    else
      dd if=p/random.bin of="p/r$i.bin" bs=20000 skip=$((i / 2)) count=1 status=none
      printf '{ "title": "Daten %d", "file": "D%d.BIN", "raw": "r%d.bin", "description": "%s" }' "$i" "$i" "$i" "$description"
    fi
  done
  echo '] } }'
} > p/large.json

declare -A peaks seconds
for round in $(seq "$rounds"); do
  for k in "${!tools[@]}"; do
    /usr/bin/time -f '%M %e' -o time.txt "${tools[$k]}" build p/large.json -o "out$k.dat" ||
      { echo "build with ${tools[$k]} failed"; exit 1; }
    read -r peak elapsed < time.txt
    peaks[$k]+="$peak "
    seconds[$k]+="$elapsed "
  done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
size=$(stat -c %s out0.dat)
echo "archive: $size bytes, $("${tools[0]}" list out0.dat | grep -c ' level ') entries; $rounds rounds, alternating"
for k in "${!tools[@]}"; do
  peak=$(echo "${peaks[$k]}" | median)
  awk -v t="${tools[$k]}" -v p="$peak" -v s="$(echo "${seconds[$k]}" | median)" -v a="$size" -v all="${peaks[$k]}" 'BEGIN {
    printf "%s: peak %.1f MB (%.2f times the archive; goal at most 1.5 times + 20 MB = %.1f MB), %.2f s (medians; peaks in KB: %s)\n",
      t, p / 1024, p * 1024 / a, (1.5 * a / 1048576) + 20, s, all }'
done
if [ ${#tools[@]} -eq 2 ]; then
  cmp -s out0.dat out1.dat && echo "the two archives are the same bytes" || { echo "the two archives differ"; exit 1; }
fi
