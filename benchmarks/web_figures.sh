#!/usr/bin/env bash
# Figures of the web page: the folder's size raw and gzip-compressed, what ASYNCIFY costs in size
# and speed (moltivan-headless compiled to WebAssembly with and without it, under Node, against the
# native runner), and in headless Chromium the start-up time and the browser's CPU beside the floor
# of an animated canvas (benchmarks/web_figures.mjs).
# Usage: benchmarks/web_figures.sh NATIVE_BUILD WEB_BUILD [SECONDS [ROUNDS [BEFORE_SITE]]]; WEB_BUILD
# is made with `emcmake cmake -DCMAKE_BUILD_TYPE=Release -DMOLTIVAN_NATIVE_BUILD=NATIVE_BUILD`
# (scripts/web.sh does); BEFORE_SITE, a page folder of an earlier build (`scripts/web.sh build DIR`
# in a checkout of it), is measured in the same rounds.
set -euo pipefail
native=$(realpath "$1")
web=$(realpath "$2")
seconds=${3:-10}
rounds=${4:-3}
before=${5:+$(realpath "$5")}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$web" --target web web-headless-asyncify web-headless-plain -j"$(nproc)" > /dev/null

echo "--- the folder"
total=0 packed=0
for f in index.html moltivan.js moltivan.wasm MOLTIVAN.DAT; do
  raw=$(stat -c %s "$web/site/$f")
  gz=$(gzip -9 -c "$web/site/$f" | wc -c)
  printf '%-14s %9d bytes, %9d gzip -9\n' "$f" "$raw" "$gz"
  total=$((total + raw)) packed=$((packed + gz))
done
printf '%-14s %9d bytes, %9d gzip -9\n' "all" "$total" "$packed"

echo "--- ASYNCIFY"
for v in plain asyncify; do
  printf 'headless runner, %-8s: wasm %7d bytes (%6d gzip), js %6d bytes\n' "$v" \
    "$(stat -c %s "$web/web-headless-$v.wasm")" "$(gzip -9 -c "$web/web-headless-$v.wasm" | wc -c)" \
    "$(stat -c %s "$web/web-headless-$v.js")"
done
# The session of benchmarks/figures.sh.
sed -n '/^cat > "$work\/session.script" << .EOF.$/,/^EOF$/p' "$root/benchmarks/figures.sh" | sed '1d;$d' > "$work/session.script"
[ -s "$work/session.script" ] || { echo "no session script in benchmarks/figures.sh"; exit 1; }
mkdir "$work/d"
cp "$native/demo/MOLTIVAN.DAT" "$work/d/"
export MOLTIVAN_ARCHIVE="$work/d/MOLTIVAN.DAT" MOLTIVAN_SCRIPT="$work/session.script"
# Best of 10 of each, in turns, so that the machine's load falls on all three alike. The runs end
# with the headless runner's own exit status for the kind of end, so it is not checked here.
least() { awk -v a="$1" -v b="${2:-1e9}" 'BEGIN { print (a < b ? a : b) }'; }
best_native="" best_plain="" best_asyncify=""
for _ in $(seq 10); do
  start=$(date +%s%N)
  "$native/moltivan-headless" --dir "$work/d" --out "$work/d" --script "$work/session.script" -- q > /dev/null || true
  best_native=$(least "$(awk -v n=$(($(date +%s%N) - start)) 'BEGIN { printf "%.1f", n / 1e6 }')" "$best_native")
  ms=$( (node "$web/web-headless-plain.js" 2>&1 > /dev/null || true) | awk '/ ms, / { print $1 }')
  best_plain=$(least "$ms" "$best_plain")
  ms=$( (node "$web/web-headless-asyncify.js" 2>&1 > /dev/null || true) | awk '/ ms, / { print $1 }')
  best_asyncify=$(least "$ms" "$best_asyncify")
done
virtual=$(awk 'END { print $1 }' "$work/d/report.txt")
awk -v v="$virtual" -v n="$best_native" -v p="$best_plain" -v a="$best_asyncify" 'BEGIN {
  printf "session of %.1f virtual s (best of 10): native %.1f ms, wasm %.1f ms (%.2f x native), wasm with ASYNCIFY %.1f ms (%.2f x native, %.2f x without)\n",
    v, n, p, p / n, a, a / n, a / p }'

echo "--- in headless Chromium"
node_dir="$web/figures-node"
mkdir -p "$node_dir"
if ! cmp -s "$root/tests/web/package-lock.json" "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules" ]; then
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$root/benchmarks/web_figures.mjs" "$node_dir/"
node "$node_dir/web_figures.mjs" "$web/site" "$seconds" "$rounds" "$before"
