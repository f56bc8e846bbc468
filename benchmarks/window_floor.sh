#!/usr/bin/env bash
# The floor of a full-screen window under Xvfb: benchmarks/window-floor at each screen size and mode,
# with Xvfb's own CPU over the same span, repeated.
# Usage: benchmarks/window_floor.sh BUILD_DIR [SECONDS]; FIGURES_ROUNDS (3), FIGURES_SCREENS
# ("1366x768 1920x1080 2560x1440")
set -u
build=$(cd "${1:?usage: window_floor.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-10}
floor="$build/benchmarks/window-floor"
[ -x "$floor" ] || { echo "no $floor"; exit 1; }
command -v Xvfb > /dev/null || { echo "Xvfb is not installed: no floor figures"; exit 0; }
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
for round in $(seq "${FIGURES_ROUNDS:-3}"); do
  echo "round $round (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  for screen in ${FIGURES_SCREENS:-1366x768 1920x1080 2560x1440}; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3> "$work/display" 2> /dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    for mode in send draw bands; do
      x=$(ticks "$xvfb") start=$(date +%s%N)
      line=$(DISPLAY=":$(cat "$work/display")" "$floor" "${screen%x*}" "${screen#*x}" "$seconds" "$mode")
      awk -v l="$line" -v t=$(($(ticks "$xvfb") - x)) -v e=$(($(date +%s%N) - start)) -v hz="$hz" \
        'BEGIN { printf "  %s; Xvfb %.2f %%\n", l, 100 * t / hz / (e / 1e9) }'
    done
    kill "$xvfb"
    wait "$xvfb" 2> /dev/null
    xvfb=""
  done
done
