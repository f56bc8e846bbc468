#!/usr/bin/env bash
# Installs what is missing, builds, and runs moltivan on the demo archive. Arguments are its tail.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build/demo
exec ../moltivan "$@"
