#!/usr/bin/env bash
# Times moltivan-headless on one scripted session, as simulated time against real time, and its peak
# memory; given other builds, runs them in turn with it so that all see the same load.
# Usage: benchmarks/headless_speed.sh BUILD_DIR [OTHER_BUILD_DIR...]
#   each a Release build with moltivan-headless and demo/MOLTIVAN.DAT
# HEADLESS_RUNS: sessions timed for each build, 20 unless given
set -u
builds=() names=()
for dir in "${@:?usage: headless_speed.sh BUILD_DIR [OTHER_BUILD_DIR...]}"; do
  builds+=("$(cd "$dir" && pwd)") names+=("$dir")
done
runs=${HEADLESS_RUNS:-20}
for build in "${builds[@]}"; do
  for file in "$build/moltivan-headless" "$build/demo/MOLTIVAN.DAT"; do
    [ -e "$file" ] || { echo "missing $file"; exit 1; }
  done
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Browsing, a picture, a text with its statistics and export, 20 s of the wave animation, quit.
cat > "$work/session.script" << 'EOF'
idle
key Down
key Down
key Down
key Enter
idle
key Down
key Down
key Enter
idle
key Down
key Down
key Enter
idle
key Space
idle
key Up
key Enter
idle
key F4
key F4
key PgDn
key s
idle
key Esc
idle
key Home
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Enter
idle
key Down
key Enter
wait 20
key Space
idle
key Esc
idle
key Esc
EOF
# GNU time gives the peak resident size; without it the session still runs, unmeasured.
timer=(/usr/bin/time -f %M -o "$work/rss")
[ -x /usr/bin/time ] || timer=(env)

for _ in $(seq "$runs"); do
  for b in "${!builds[@]}"; do
    dir="$work/run-$b"
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "${builds[$b]}/demo/MOLTIVAN.DAT" "$dir/"
    start=$(date +%s%N)
    "${timer[@]}" "${builds[$b]}/moltivan-headless" --dir "$dir" --out "$dir" --script "$work/session.script" -- q > /dev/null
    echo $(($(date +%s%N) - start)) >> "$work/times-$b"
    tail -1 "$work/rss" >> "$work/rss-$b" 2> /dev/null
  done
done

for b in "${!builds[@]}"; do
  virtual=$(awk 'END { print $1 }' "$work/run-$b/report.txt")
  ending=$(awk 'END { print $3 }' "$work/run-$b/report.txt")
  label=$([ "$b" = 0 ] && echo "moltivan-headless, scripted session:    " || echo "the same, ${names[$b]}:")
  sort -n "$work/times-$b" | awk -v v="$virtual" -v e="$ending" -v l="$label" -v n="$runs" '
    { t[NR] = $1 }
    END {
      median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      printf "%s %.1f virtual s in %.1f ms: %.0f times real time (best of %d; median %.1f ms, %.0f times; ended: %s)\n",
        l, v, t[1] / 1e6, v / (t[1] / 1e9), n, median / 1e6, v / (median / 1e9), e }'
  rss=$(sort -n "$work/rss-$b" 2> /dev/null | tail -1)
  [ "$b" = 0 ] && [ -n "$rss" ] && awk -v h="$rss" 'BEGIN { printf "peak memory of moltivan-headless:         %.1f MB resident on the session\n", h / 1024 }'
done
