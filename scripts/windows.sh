#!/usr/bin/env bash
# The Windows build, cross-compiled with mingw-w64 from Debian's packages (scripts/install-deps.sh
# windows installs them), and its tests under Wine.
#   scripts/windows.sh build DIR   the programs in DIR/tree, DIR/moltivan-win64.zip and, with NSIS,
#                                  DIR/moltivan-setup.exe
#   scripts/windows.sh test DIR [CTEST_OPTION...]
#                                  build, then every Windows test under Wine in an X server of its own
# libpng is built from Debian's source package and googletest from /usr/src/googletest, both into
# DIR/deps once; the programs are the `windows` preset of CMakePresets.json, in DIR/tree. The
# outputs go to DIR/windows.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/step.sh"
[ $# -ge 2 ] || { echo "usage: $0 build|test DIR [CTEST_OPTION...]" >&2; exit 2; }
command=$1
mkdir -p "$2"
dir=$(cd "$2" && pwd)
shift 2
step_log=$dir/windows.log
: > "$step_log"
jobs=${JOBS:-$(nproc)}
deps=$dir/deps
tree=$dir/tree
toolchain=$root/packaging/windows/mingw-w64-x86_64.cmake
cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMOLTIVAN_WINDOWS_DEPS="$deps/prefix" -DCMAKE_INSTALL_PREFIX="$deps/prefix")

. "$root/tests/shell/lib/skip.sh"
. "$root/tests/shell/lib/xvfb.sh"
for tool in x86_64-w64-mingw32-g++-posix /usr/lib/wine/wine64 apt-get; do
  command -v "$tool" > /dev/null && continue
  message="$tool is missing: scripts/install-deps.sh windows installs what the Windows build needs"
  [ "$command" = test ] && skip_unless_ci "$message"
  echo "$message" >&2
  exit 1
done

# Each version the source index lists is tried, newest first: the newest can be missing from the pool.
fetch_libpng() {
  local v
  for v in $(apt-cache showsrc libpng1.6 2>/dev/null | awk '/^Version:/ {print $2}' | sort -Vru); do
    if (cd "$deps/src" && apt-get source -q --download-only "libpng1.6=$v" && dpkg-source -x --no-check \
      libpng1.6_"${v#*:}".dsc libpng) >> "$step_log" 2>&1; then
      echo "$v" > "$deps/libpng-version"
      return 0
    fi
    echo "libpng1.6 $v: not in the archive, trying the next version"
    rm -rf "$deps/src/libpng"
  done
  echo "no version of Debian's libpng1.6 source could be fetched (scripts/install-deps.sh windows adds the deb-src entry)" >&2
  return 1
}

build_deps() {
  [ -f "$deps/done" ] && return 0
  rm -rf "$deps" && mkdir -p "$deps/src"
  echo "fetching Debian's libpng1.6 source..."
  fetch_libpng
  echo "  libpng1.6 $(cat "$deps/libpng-version")"
  step "cross-building libpng..." cmake -S "$deps/src/libpng" -B "$deps/b-png" "${cross[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DPNG_SHARED=OFF -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
  step "  compiling..." cmake --build "$deps/b-png" -j"$jobs"
  step "  installing..." cmake --install "$deps/b-png"
  step "cross-building googletest..." cmake -S /usr/src/googletest -B "$deps/b-gtest" "${cross[@]}" \
    -DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=OFF
  step "  compiling..." cmake --build "$deps/b-gtest" -j"$jobs"
  step "  installing..." cmake --install "$deps/b-gtest"
  # The header-only JSON library is the Debian package's, as it is.
  mkdir -p "$deps/prefix/include" "$deps/prefix/share/cmake"
  ln -sfn /usr/include/nlohmann "$deps/prefix/include/nlohmann"
  cp -r /usr/share/cmake/nlohmann_json "$deps/prefix/share/cmake/"
  touch "$deps/done"
}

build_tree() {
  build_deps
  step "configuring the Windows build..." cmake -S "$root" --preset windows -B "$tree" \
    -DMOLTIVAN_WINDOWS_DEPS="$deps/prefix"
  step "building for Windows..." cmake --build "$tree" -j"$jobs"
}

# The zip of the three programs, the demo archive, the readme and the licence (texts with CR LF, as
# Notepad shows them), and with NSIS the per-user installer of the same files.
package() {
  local staging=$dir/package version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
  rm -rf "$staging" && mkdir -p "$staging/moltivan"
  cp "$tree/moltivan.exe" "$tree/moltivan-headless.exe" "$tree/moltivan-dat.exe" "$tree/demo/MOLTIVAN.DAT" \
    "$staging/moltivan/"
  licence=$root/LICENSE
  [ -f "$licence" ] || licence=$root/packaging/copyright
  sed 's/$/\r/' "$root/packaging/windows/LIESMICH-WINDOWS.TXT" > "$staging/moltivan/LIESMICH-WINDOWS.TXT"
  sed 's/$/\r/' "$licence" > "$staging/moltivan/LICENSE.TXT"
  rm -f "$dir/moltivan-win64.zip"
  (cd "$staging" && zip -q -X -r "$dir/moltivan-win64.zip" moltivan)
  echo "  $dir/moltivan-win64.zip"
  if command -v makensis > /dev/null; then
    cp "$tree/generated/moltivan.ico" "$staging/moltivan.ico"
    cp "$staging/moltivan.ico" "$staging/moltivan/"
    step "making the installer..." makensis -V2 -DVERSION="$version" -DFILES="$staging/moltivan" \
      -DOUT="$dir/moltivan-setup.exe" "$root/packaging/windows/moltivan.nsi"
    rm "$staging/moltivan/moltivan.ico"
    echo "  $dir/moltivan-setup.exe"
  fi
}

# One X server for the whole run, there before the Wine prefix is made and while its server lives:
# Wine's desktop process keeps the display it began with.
start_wine() {
  work=$dir
  start_xvfb 1600x1200x24 # room for a window at factor 2
  export WINEPREFIX=$tree/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Either may have ended already; under set -e a failing command here would become the script's status.
  trap 'WINEPREFIX=$WINEPREFIX wineserver -k 2> /dev/null || true; kill "$xvfb" 2> /dev/null || true' EXIT
  if [ ! -f "$WINEPREFIX/made-with-display" ]; then
    rm -rf "$WINEPREFIX" && mkdir -p "$tree"
    step "making the Wine prefix..." wineboot -i
    # The new prefix is still being filled in by Wine's own programs after wineboot returns.
    step "  waiting for Wine to finish it..." wineserver -w
    touch "$WINEPREFIX/made-with-display"
  fi
  # Wine's own services start with the session's first program: here, not inside a test, whose
  # output they would hold open.
  wineserver -p 2> /dev/null || true # one already runs when the prefix was just made
  step "starting Wine..." wine wineboot
}

case $command in
  build)
    build_tree
    package
    ;;
  test)
    start_wine
    build_tree
    package
    echo "testing under Wine..."
    # A test that fails is run once more, and its first failure stays in the output: Wine itself now
    # and then loses a program's start under load, which a fault of ours would not survive twice.
    ctest --test-dir "$tree" --output-on-failure -j"$jobs" --repeat until-pass:2 "$@"
    ;;
  *) echo "usage: $0 build|test DIR" >&2; exit 2 ;;
esac
