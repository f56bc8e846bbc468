#!/usr/bin/env bash
# Installs the Debian packages that are missing: `build` for building and running the programs and
# the demo archive, `web` for those and the web page's build (scripts/web.sh), `windows` for those
# and the Windows build with its tests under Wine (scripts/windows.sh), `test` (the default) for all
# of those and everything the tests and benchmarks use.
#   scripts/install-deps.sh [build|web|windows|test]
# The Windows set also adds a deb-src entry for the Debian archive the machine already uses, so that
# scripts/windows.sh can cross-build libpng from Debian's own source package.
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
  libx11-dev # the window's X error handler; SDL's own package brings it today
  libpng-dev
  nlohmann-json3-dev
  unifont
)
# Emscripten for the web page; its JavaScript optimizer needs acorn.
web_packages=(
  emscripten
  node-acorn
)
# The mingw-w64 cross compiler, zlib for it, Wine to run the tests, NSIS for the installer; libpng
# comes as Debian's source package (apt-get source needs dpkg-dev), googletest as its sources.
windows_packages=(
  g++-mingw-w64-x86-64-posix
  libz-mingw-w64-dev
  wine
  wine64
  nsis
  dpkg-dev
  libgtest-dev
  zip
  unzip
)
# Add a package the tests need here, one a line.
test_packages=(
  libgtest-dev
  libbenchmark-dev
  clang
  clang-format
  clang-tidy
  shellcheck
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
  windows) packages=("${build_packages[@]}" "${windows_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${web_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}") ;;
  list-build) printf '%s\n' "${build_packages[@]}"; exit 0 ;;
  list-web) printf '%s\n' "${web_packages[@]}"; exit 0 ;;
  list-windows) printf '%s\n' "${windows_packages[@]}"; exit 0 ;;
  list-test) printf '%s\n' "${test_packages[@]}"; exit 0 ;;
  *) echo "usage: $0 [build|web|windows|test]" >&2; exit 2 ;;
esac

admin=${MOLTIVAN_DEPS_SIMULATE:-}
query=(dpkg-query)
[ -n "$admin" ] && query+=("--admindir=$admin")
missing=()
for p in "${packages[@]}"; do
  "${query[@]}" -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
updated=0

# Source entries for the Debian archive already in use (same address, suites, components and key):
# one deb-src stanza per deb stanza of debian.sources or deb line of sources.list.
source_list=/etc/apt/sources.list.d/moltivan-deb-src.sources
add_source_entries() {
  local entries
  entries=$({
    for f in /etc/apt/sources.list.d/*.sources; do
      [ ! -f "$f" ] || [ "$f" = "$source_list" ] || awk -v RS= -v ORS='\n\n' '
        /(^|\n)URIs:[^\n]*debian/ && /(^|\n)Types:[^\n]*deb( |$|\n)/ {
          sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
    done
    [ ! -f /etc/apt/sources.list ] || awk '$1 == "deb" && $0 ~ /debian/ {
        sub(/^deb/, ""); printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $1, $2
        for (i = 3; i <= NF; i++) printf " %s", $i; printf "\n\n" }' /etc/apt/sources.list
  })
  [ -n "$entries" ] || { echo "no Debian archive in the apt sources to take the source entries from" >&2; return 1; }
  printf '%s\n' "$entries" | "${sudo[@]}" tee "$source_list" > /dev/null
}
case ${1:-test} in windows | test)
  if [ -z "$admin" ] && ! apt-cache showsrc libpng1.6 2>/dev/null | grep -q '^Version:'; then
    add_source_entries
    step "updating the package lists (with the source entries)..." "${sudo[@]}" apt-get update -q
    updated=1
  fi ;;
esac

[ ${#missing[@]} -eq 0 ] && exit 0

if [ -n "$admin" ]; then
  echo "simulating the install of ${#missing[@]} packages: ${missing[*]}" >&2
  exec apt-get -s -o "Dir::State::status=$admin/status" install --no-install-recommends "${missing[@]}"
fi
[ "$updated" = 1 ] || step "updating the package lists..." "${sudo[@]}" apt-get update -q
step "installing ${#missing[@]} packages..." "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
