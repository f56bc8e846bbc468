#!/usr/bin/env bash
# Prints the performance figures of moltivan: the screen conversion against memcpy, decoding and PCX
# export of a full-screen picture (beside ImageMagick), the headless runner's speed and memory, and
# (window_cpu.sh) CPU and memory of the real window under Xvfb beside DOSBox, and retrace pacing.
# Usage: benchmarks/figures.sh BUILD_DIR [SECONDS]
#   BUILD_DIR: a Release build with Google Benchmark (cmake -DCMAKE_BUILD_TYPE=Release)
#   SECONDS: length of each CPU and pacing measurement, 10 unless given
# The window figures take about 20 minutes at 10 s; window_cpu.sh names the variables that shorten them.
set -u
build=$(cd "${1:?usage: figures.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-10}
bench="$build/benchmarks/moltivan-bench"
archive="$build/demo/MOLTIVAN.DAT"
for file in "$bench" "$build/benchmarks/retrace-pacing" "$build/moltivan" "$build/moltivan-headless" "$archive"; do
  [ -e "$file" ] || { echo "missing $file (build the Release folder with Google Benchmark installed)"; exit 1; }
done
grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" ||
  echo "note: $build is not a Release build; its figures do not count"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Google Benchmark: medians of 5 repetitions, in nanoseconds ---------------------------------
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.3 \
  --benchmark_format=csv 2> /dev/null > "$work/bench.csv" || { echo "moltivan-bench failed"; exit 1; }
median_ns() { awk -F, -v n="\"$1_median\"" '$1 == n { print ($5 == "us" ? $3 * 1000 : $5 == "ms" ? $3 * 1e6 : $3) }' "$work/bench.csv"; }
cpu_median_ns() { awk -F, -v n="\"$1_median\"" '$1 == n { print ($5 == "us" ? $4 * 1000 : $5 == "ms" ? $4 * 1e6 : $4) }' "$work/bench.csv"; }
planar=$(median_ns PlanarToRgba)
copy=$(median_ns MemcpySameOutputSize)
awk -v i="$(median_ns IndicesToPixels)" -v c="$copy" 'BEGIN {
  printf "index mirror to pixels, one 640x480 frame: %.1f us (what the window sends); ratio to memcpy %.2f\n", i / 1000, i / c }'
awk -v p="$planar" -v c="$copy" 'BEGIN {
  printf "planar-to-RGBA, one 640x480 frame:        %.1f us; memcpy of the same 1228800 bytes %.1f us; ratio %.1f\n", p / 1000, c / 1000, p / c }'
awk -v s="$(median_ns DecodeFullScreenPicture)" -v d="$(median_ns DecodeDemoPicture)" 'BEGIN {
  printf "decoding a 640x480 picture:               %.0f us (demo PLASMA.PCX), %.0f us (synthetic diagonal bands)\n", d / 1000, s / 1000 }'

# --- PCX export beside ImageMagick, on the demo's plasma picture -----------------------------
png="$build/demo-src/plasma.png"
mkdir -p "$work/export"
cp "$archive" "$work/export/"
# PLASMA.PCX as the program exports it, for its size: Grafik und Kunst > Demoszene > Plasma.
printf 'idle\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nidle\nkey Down\nkey Down\nkey Enter\nidle\nkey Down\nkey s\nidle\nkey Esc\n' |
  "$build/moltivan-headless" --dir "$work/export" --out "$work/export" --script - -- q > /dev/null
ours=$(stat -c %s "$work/export/PLASMA.PCX" 2> /dev/null || echo "?")
export_ns=$(median_ns ExportDemoPictureAsPcx)
export_cpu_ns=$(cpu_median_ns ExportDemoPictureAsPcx)
im=$(command -v convert-im6.q16 || command -v magick || command -v convert)
if [ -n "$im" ] && [ -f "$png" ]; then
  runs=20
  start=$(date +%s%N)
  for _ in $(seq $runs); do "$im" "$png" "pcx:$work/im.pcx"; done
  per_command=$((($(date +%s%N) - start) / runs))
  start=$(date +%s%N)
  "$im" "$png" null:
  read_only=$(($(date +%s%N) - start))
  start=$(date +%s%N)
  "$im" "$png" -duplicate $((runs - 1)) +adjoin "pcx:$work/im-%d.pcx"
  batch=$(($(date +%s%N) - start))
  awk -v o="$export_ns" -v oc="$export_cpu_ns" -v os="$ours" -v c="$per_command" -v b="$batch" -v r="$read_only" \
    -v n=$runs -v is="$(stat -c %s "$work/im.pcx")" 'BEGIN {
    printf "PCX export of PLASMA.PCX (640x480):       moltivan %.2f ms (CPU %.2f ms), %s bytes\n", o / 1e6, oc / 1e6, os
    printf "ImageMagick, plasma.png to PCX:           %.1f ms per command, %.2f ms per picture in one process, %d bytes\n", c / 1e6, (b - r) / n / 1e6, is }'
else
  echo "PCX export of PLASMA.PCX (640x480):       $(awk -v o="$export_ns" 'BEGIN { printf "%.2f ms", o / 1e6 }') (ImageMagick or $png missing: no comparison)"
fi

# --- moltivan-headless: simulated time against real time, and its peak memory ----------------
"$(dirname "$0")/headless_speed.sh" "$build"
awk -v p="$planar" 'BEGIN {
  printf "planar-to-RGBA at 60 frames a second:     %.1f %% of one core (the program'"'"'s own share of a redrawn frame)\n", 100 * p * 60 / 1e9 }'

# --- the real window under Xvfb, beside DOSBox --------------------------------------------------
echo
"$(dirname "$0")/window_cpu.sh" "$build" "$seconds"
