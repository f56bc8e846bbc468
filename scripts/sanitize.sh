#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MOLTIVAN_SANITIZE_BUILD:-build-asan}
jobs=${MOLTIVAN_JOBS:-$(nproc)}
# The asan preset adds the library's own bounds checks (-D_GLIBCXX_ASSERTIONS): they catch overruns
# inside one object (a plane of the screen), which AddressSanitizer cannot see.
cmake --preset asan -B "$build" >/dev/null
cmake --build "$build" -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The tests of a real window, terminal or browser, which tests/CMakeLists.txt runs alone.
realtime='window|terminal|browser'
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE "$realtime"
# The SDL build's system libraries (D-Bus, X, GL drivers) keep allocations to the end and are
# unloaded before the leak check could name them, so those tests run without it; one at a time,
# since each waits in real time for its window and terminal, and several at once can miss those waits.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --test-dir "$build" --output-on-failure -j1 -L "$realtime"
