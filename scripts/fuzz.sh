#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for FUZZ_SECONDS (default 60), seeded from the demo archive and the scenario archives.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=${MOLTIVAN_FUZZ_BUILD:-build-fuzz}
demo=${1:-build-test/demo/MOLTIVAN.DAT}
CC=clang CXX=clang++ cmake -S . -B "$build" -DMOLTIVAN_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_catalogue fuzz_picture fuzz_pane fuzz_text_viewer fuzz_pcx_export
seeds="$build/seeds"
rm -rf "$seeds" && mkdir -p "$seeds/archive" "$seeds/positioned"
archives=()
[ -f "$demo" ] && archives+=("$demo")
for f in build-test/tests/scenario-runs/*/dir/MOLTIVAN.DAT; do [ -f "$f" ] && archives+=("$f"); done
i=0
for a in "${archives[@]}"; do
  i=$((i + 1))
  cp "$a" "$seeds/archive/seed$i"
  # The positioned targets read a 4-byte position first: take the positions of the first records.
  for record in 1 2 3 4 5 6 7 8; do
    pos=$(od -An -tu4 -j $((16 * record + 12)) -N4 "$a" 2>/dev/null | tr -d ' ')
    [ -n "$pos" ] || continue
    { printf "\\x$(printf %02x $((pos & 255)))\\x$(printf %02x $(((pos >> 8) & 255)))"
      printf "\\x$(printf %02x $(((pos >> 16) & 255)))\\x$(printf %02x $(((pos >> 24) & 255)))"
      cat "$a"; } > "$seeds/positioned/seed${i}_$record"
  done
done
for target in fuzz_catalogue fuzz_pane fuzz_text_viewer fuzz_picture fuzz_pcx_export; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  case $target in fuzz_picture|fuzz_pcx_export) seed="$seeds/positioned" ;; *) seed="$seeds/archive" ;; esac
  echo "== $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=200000 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/" "$corpus" "$seed" 2>&1 | tail -n 12
done
