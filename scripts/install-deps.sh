#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo archive need, when they are missing,
# and the packages named as arguments.
set -euo pipefail
packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev libgtest-dev unifont
  libbenchmark-dev xvfb xdotool x11-utils imagemagick netpbm clang libclang-rt-14-dev tmux python3
  emscripten node-acorn chromium nodejs "$@")
# Debian's nodejs comes without npm; another nodejs (NodeSource's) brings its own.
command -v npm > /dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
