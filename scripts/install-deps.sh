#!/usr/bin/env bash
# Installs the Debian packages that are missing: `build` for building and running the programs and
# the demo archive, `web` for those and the web page's build (scripts/web.sh), `test` (the default)
# for all of those and everything the tests and benchmarks use.
#   scripts/install-deps.sh [build|web|test]
# The apt output goes to build-logs/install-deps.log. With MOLTIVAN_DEPS_SIMULATE=ADMINDIR the
# packages are checked against the dpkg database in ADMINDIR and apt-get only simulates (-s), as if
# on a machine whose installed packages are those of ADMINDIR/status; nothing is changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/step.sh"
step_log=${MOLTIVAN_DEPS_LOG:-$root/build-logs/install-deps.log}

build_packages=(
  cmake
  g++
  make
  pkg-config
  libsdl2-dev
  libpng-dev
  nlohmann-json3-dev
  unifont
)
# Emscripten for the web page; its JavaScript optimizer needs acorn.
web_packages=(
  emscripten
  node-acorn
)
# Add a package the tests need here, one a line.
test_packages=(
  libgtest-dev
  libbenchmark-dev
  clang
  clang-format
  libclang-rt-14-dev
  xvfb
  xdotool
  x11-utils
  tmux
  python3
  imagemagick
  netpbm
  time
  dpkg-dev
  lintian
  desktop-file-utils
  appstream
  man-db
  python3-pyte
  python3-xlib
  strace
  chromium
  firefox-esr
  nodejs
)
# Debian's nodejs comes without npm; another nodejs (NodeSource's) brings its own.
command -v npm > /dev/null || test_packages+=(npm)

case ${1:-test} in
  build) packages=("${build_packages[@]}") ;;
  web) packages=("${build_packages[@]}" "${web_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${web_packages[@]}" "${test_packages[@]}") ;;
  list-build) printf '%s\n' "${build_packages[@]}"; exit 0 ;;
  list-web) printf '%s\n' "${web_packages[@]}"; exit 0 ;;
  list-test) printf '%s\n' "${test_packages[@]}"; exit 0 ;;
  *) echo "usage: $0 [build|web|test]" >&2; exit 2 ;;
esac

admin=${MOLTIVAN_DEPS_SIMULATE:-}
query=(dpkg-query)
[ -n "$admin" ] && query+=("--admindir=$admin")
missing=()
for p in "${packages[@]}"; do
  "${query[@]}" -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ -n "$admin" ]; then
  echo "simulating the install of ${#missing[@]} packages: ${missing[*]}" >&2
  exec apt-get -s -o "Dir::State::status=$admin/status" install --no-install-recommends "${missing[@]}"
fi
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
step "updating the package lists..." "${sudo[@]}" apt-get update -q
step "installing ${#missing[@]} packages..." "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
