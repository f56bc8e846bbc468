#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for FUZZ_SECONDS (default 60), seeded from the demo archive, the scenario archives, the archive
# tool's starter project and the archives of the damaged-archive table; fuzz_session with the
# script fuzz/session.txt in front of each. It ends with status 1 when any target found a fault; the
# reproducer is left in the build folder as TARGET-crash-* (or -leak-, -timeout-, -oom-).
#   scripts/fuzz.sh [DEMO_ARCHIVE] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=${MOLTIVAN_FUZZ_BUILD:-build-fuzz}
jobs=${MOLTIVAN_JOBS:-$(nproc)}
demo=${1:-build-test/demo/MOLTIVAN.DAT}
shift || true
all=(fuzz_catalogue fuzz_pane fuzz_text_viewer fuzz_picture fuzz_pcx_export fuzz_session fuzz_dat fuzz_settings)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
# The fuzz preset instruments the core and the tool for coverage as well, not only the targets, but
# for the drawing primitives (fuzz/coverage-ignore.txt).
cmake --preset fuzz -B "$build" \
  "-DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS -fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$PWD/fuzz/coverage-ignore.txt" \
  >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

seeds="$build/seeds"
rm -rf "$seeds" && mkdir -p "$seeds/archive" "$seeds/positioned" "$seeds/session" "$seeds/settings"
cp packaging/moltivan.conf.example "$seeds/settings/example"
tests=$(dirname "$demo")/../tests
tool=$(dirname "$demo")/../moltivan-dat
[ -f "$demo" ] && cp "$demo" "$seeds/archive/demo"
for f in "$tests"/scenario-runs/*/dir/MOLTIVAN.DAT; do
  [ -f "$f" ] && cp "$f" "$seeds/archive/$(sha1sum "$f" | cut -c1-16)"
done
# The archive tool's starter project: a sound archive of a few entries, with real pictures.
if [ -x "$tool" ]; then
  starter=$(mktemp -d)
  "$tool" new "$starter/project" >/dev/null && "$tool" build "$starter/project/manifest.json" -o "$seeds/archive/starter" >/dev/null ||
    true
  rm -rf "$starter"
fi
if [ -x "$tests/moltivan-tests" ]; then
  MOLTIVAN_DAMAGED_ARCHIVES="$seeds/archive" "$tests/moltivan-tests" --gtest_filter='Table/DamagedArchive.RunsThrough*' >/dev/null 2>&1 ||
    true
fi
# The positioned targets read a 4-byte position first: the positions of the first resource records.
for a in "$seeds"/archive/*; do
  for record in 1 2 3 4 5 6 7 8 9; do
    [ "$(stat -c %s "$a")" -ge $((16 * record + 16)) ] || continue
    { dd if="$a" bs=1 skip=$((16 * record + 12)) count=4 status=none; cat "$a"; } \
      >"$seeds/positioned/$(basename "$a")_$record"
  done
done
# The session target reads a script, a zero byte and the archive.
for a in "$seeds"/archive/*; do
  { cat fuzz/session.txt; printf '\0'; cat "$a"; } >"$seeds/session/$(basename "$a")"
done
# The session reads the script's words and the archive's; libFuzzer takes one dictionary.
cat fuzz/archive.dict fuzz/session.dict >"$build/session.dict"

# The targets' folders and exports in memory where there is such a place: each export ends with fsync.
# One folder for the whole run, removed at its end: a target's process leaves its own folder behind.
memory=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && memory=/dev/shm
TMPDIR=$(mktemp -d "$memory/moltivan-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # The damaged-archive table's seeds (54 KB, their pictures coded in runs), the starter and the
  # scenario archives stay whole, the demo archive keeps its index, resources, catalogue and first
  # entries, and mutations stay that small; a session's script gets 4 KB more; the settings reader
  # reads at most 64 KB.
  case $target in
    fuzz_picture|fuzz_pcx_export) seed="$seeds/positioned" options=(-max_len=131076 -dict=fuzz/archive.dict) ;;
    fuzz_session) seed="$seeds/session" options=(-max_len=135168 -dict="$build/session.dict") ;;
    fuzz_settings) seed="$seeds/settings" options=(-max_len=65536 -dict=fuzz/settings.dict) ;;
    *) seed="$seeds/archive" options=(-max_len=131072 -dict=fuzz/archive.dict) ;;
  esac
  echo "== $target for ${seconds}s"
  # -close_fd_mask=1: the archive tool's reports on standard output would drown the fuzzer's own.
  # -entropic_scale_per_exec_time=1: of inputs that reach as much, the quick ones are mutated more
  # often; a seed with hundreds of pictures no longer takes a large share of the minute.
  if ! "$build/fuzz/$target" -max_total_time="$seconds" "${options[@]}" -entropic_scale_per_exec_time=1 \
       -rss_limit_mb=2048 -timeout=60 -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$build/$target-" \
       "$corpus" "$seed" >"$build/$target.log" 2>&1; then
    status=1
    echo "$target found a fault; see $build/$target.log"
  fi
  awk -v t="$target" '/^#[0-9]+.*(DONE|pulse|INITED|NEW|REDUCE)/ { for (i = 1; i < NF; i++) if ($i == "cov:") cov = $(i + 1) }
    /^Done [0-9]+ runs in/ { runs = $2; secs = $5 }
    /stat::peak_rss_mb/ { rss = $2 }
    END { printf "%s: %d inputs in %d s, %.0f inputs/s, coverage %s edges, peak %s MB\n",
            t, runs, secs, (secs > 0 ? runs / secs : runs), cov, rss }' "$build/$target.log"
done
exit $status
