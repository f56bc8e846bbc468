#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: on Linux, then the
# Windows build under Wine (scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/step.sh
step_log="build-logs/test.log"
./scripts/install-deps.sh test
step "checking the format..." ./scripts/check-format.sh
build=${MOLTIVAN_TEST_BUILD:-build-test}
step "configuring..." cmake --preset test -B "$build"
step "building..." cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
# The Windows build, cross-compiled once, and its tests under Wine; 77 when it cannot run here.
windows=0
./scripts/windows.sh test "${MOLTIVAN_WINDOWS_BUILD:-build-windows}" || windows=$?
[ "$windows" -eq 77 ] && echo "the Windows tests were skipped"
[ "$windows" -eq 0 ] || [ "$windows" -eq 77 ] || exit "$windows"
# The whole suite once more under the sanitizers, then each fuzz target for a bounded time.
[ "${MOLTIVAN_QUICK_TEST:-0}" = 1 ] && exit 0
./scripts/sanitize.sh
./scripts/fuzz.sh "$build/demo/MOLTIVAN.DAT"
