#!/usr/bin/env bash
# Installs what building and running need, builds the programs and the demo archive, and runs
# moltivan on the demo archive. Arguments are its tail.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/step.sh
step_log="build-logs/run.log"
./scripts/install-deps.sh build
[ -n "${MOLTIVAN_DEPS_SIMULATE:-}" ] && exit 0
step "configuring..." cmake --preset dev
step "building..." cmake --build --preset dev -j"$(nproc)"
cd build/demo
exec ../moltivan "$@"
