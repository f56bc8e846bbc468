#!/usr/bin/env bash
# The Debian package: built by CPack with dpkg-shlibdeps, clean under lintian, desktop-file-validate
# and appstreamcli, unpacked into a scratch root and run from there: the headless runner through a
# short session on the installed archive, the archive tool's check, the launcher, the settings
# warnings, and every man page through man without a warning.
# Labels: package
set -u
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if grep -q '^MOLTIVAN_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "SKIP: the package is built and tested from the plain build"
  exit 77
fi
for tool in cpack dpkg-shlibdeps dpkg-deb lintian desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null; then
    [ "${CI:-}" = true ] && fail "$tool is missing (scripts/install-deps.sh installs it)"
    echo "SKIP: $tool is missing"
    exit 77
  fi
done

# A build of the programs alone with the default folders: the package has the programs in
# /usr/games all the same, as Debian wants a game.
pkg=$build/package-build
cmake -S "$source_dir" -B "$pkg" -DCMAKE_BUILD_TYPE=Release -DMOLTIVAN_TESTS=OFF -DCMAKE_INSTALL_BINDIR=bin \
  >"$work/configure.log" 2>&1 || { tail -20 "$work/configure.log"; fail "configure"; }
cmake --build "$pkg" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -20 "$work/build.log"; fail "build"; }
(cd "$pkg" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || { tail -20 "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/deb/moltivan_*.deb)
[ -f "$deb" ] || fail "no package"
dpkg-deb -c "$deb" > "$work/contents.txt"
grep -q ' \./usr/bin/' "$work/contents.txt" && fail "the package has /usr/bin: $(grep usr/bin "$work/contents.txt")"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libpng libstdc++ libc6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# Lintian: no errors and no warnings (an explained exception would be listed here, one a line).
lintian --pedantic "$deb" >"$work/lintian.txt" 2>&1
if grep -E '^[EW]: ' "$work/lintian.txt"; then fail "lintian"; fi

root=$work/root
dpkg -x "$deb" "$root"

# The package, its changelog, its AppStream releases and the programs name one version.
version=$(dpkg-deb -f "$deb" Version)
changelog=$(zcat "$root/usr/share/doc/moltivan/changelog.gz" | head -1)
[[ "$changelog" == "moltivan ($version) "* ]] || fail "the changelog's newest entry is not $version: $changelog"
grep -m1 '<release ' "$root"/usr/share/metainfo/*.metainfo.xml | grep -q "version=\"$version\"" ||
  fail "the AppStream data's newest release is not $version"
"$root/usr/games/moltivan" --version | grep -qw "$version" || fail "moltivan --version does not say $version"
desktop=$root/usr/share/applications/moltivan.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --strict "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "appstreamcli validate"; }
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/games/$exec_name" ] || fail "the desktop entry runs $exec_name, which is not installed"
grep -qx 'Terminal=false' "$desktop" || fail "the desktop entry asks for a terminal, though the console is in the window"
for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/moltivan.png
  [ "$(file -b "$icon" | cut -d, -f2 | tr -d ' ')" = "${size}x$size" ] || fail "icon $size: $(file -b "$icon")"
done

# The AppStream screenshots are installed and are the program's own screens: the installed runner
# makes each of them again from the installed archive with the same script.
for shot in browser picture viewer; do
  installed=$root/usr/share/moltivan/screenshots/$shot.png
  [ -f "$installed" ] || fail "screenshot $shot is not installed"
  grep -q "moltivan.github.io/screenshots/$shot.png" "$root"/usr/share/metainfo/*.metainfo.xml || fail "the metainfo lacks $shot"
  mkdir -p "$work/shot-$shot/dir" && cp "$root/usr/share/moltivan/MOLTIVAN.DAT" "$work/shot-$shot/dir/"
  "$root/usr/games/moltivan-headless" --dir "$work/shot-$shot/dir" --out "$work/shot-$shot" \
    --script "$source_dir/packaging/screenshots/$shot.script" -- q > /dev/null || fail "screenshot $shot: the runner"
  "$build/tests/png-compare" "$work/shot-$shot/$shot.png" "$installed" || fail "screenshot $shot is not the program's screen"
done

# The installed headless runner through a short session on the installed archive.
archive=$root/usr/share/moltivan/MOLTIVAN.DAT
mkdir -p "$work/session/dir"
cp "$archive" "$work/session/dir/"
printf 'idle\nkey Down\nidle\nsnap browser\nkey Esc\nwait 2\n' |
  "$root/usr/games/moltivan-headless" --dir "$work/session/dir" --out "$work/session" --script - --limit 120 -- q \
    >"$work/session/console.txt" || fail "the installed moltivan-headless ended with status $?"
grep -q 'end program' "$work/session/report.txt" || fail "the session did not end by itself: $(cat "$work/session/report.txt")"
[ -s "$work/session/browser.png" ] || fail "no snapshot of the browser"
"$root/usr/games/moltivan-dat" check "$archive" >"$work/check.txt" || fail "moltivan-dat check on the installed archive"
(cd "$work" && "$root/usr/games/moltivan-dat" new mine >/dev/null &&
  "$root/usr/games/moltivan-dat" build mine/manifest.json -o mine/MOLTIVAN.DAT &&
  "$root/usr/games/moltivan-dat" check mine/MOLTIVAN.DAT >/dev/null) || fail "the installed moltivan-dat new, build, check"

# The launcher copies the archive once into the data folder and runs the program there.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
"$root/usr/games/moltivan-demo" '?' </dev/null >"$work/help.txt" 2>"$work/help.err" || fail "moltivan-demo '?'"
cmp -s "$archive" "$XDG_DATA_HOME/moltivan/MOLTIVAN.DAT" || fail "the launcher did not copy the archive"
grep -q 'molti.van' "$work/help.txt" || fail "no help page from the launcher: $(cat "$work/help.txt" "$work/help.err")"
cp "$work/mine/MOLTIVAN.DAT" "$XDG_DATA_HOME/moltivan/MOLTIVAN.DAT"
"$root/usr/games/moltivan-demo" '?' </dev/null >/dev/null 2>&1
cmp -s "$work/mine/MOLTIVAN.DAT" "$XDG_DATA_HOME/moltivan/MOLTIVAN.DAT" || fail "the launcher replaced a sound archive already there"

# Settings: each bad line gives one warning, and the program runs on.
mkdir -p "$XDG_CONFIG_HOME/moltivan"
printf '# mine\nvolume = 500\ncolour = blue\nscale = 2\n' >"$XDG_CONFIG_HOME/moltivan/moltivan.conf"
(cd "$work/session/dir" && MOLTIVAN_FULLSCREEN=perhaps "$root/usr/games/moltivan" '?' </dev/null >"$work/help2.txt" 2>"$work/warn.txt") ||
  fail "moltivan '?' with bad settings"
[ "$(wc -l <"$work/warn.txt")" -eq 3 ] || fail "warnings: $(cat "$work/warn.txt")"
grep -q 'moltivan.conf:2: volume = 500' "$work/warn.txt" || fail "no warning for the volume: $(cat "$work/warn.txt")"
grep -q 'moltivan.conf:3: unknown key "colour"' "$work/warn.txt" || fail "no warning for the key: $(cat "$work/warn.txt")"
grep -q 'MOLTIVAN_FULLSCREEN=perhaps' "$work/warn.txt" || fail "no warning for the variable: $(cat "$work/warn.txt")"
cmp -s "$work/help.txt" "$work/help2.txt" || fail "the help page changed with the settings"

# Every man page formats at 80 columns without a warning.
pages=0
for page in "$root"/usr/share/man/man*/*.gz; do
  (cd "$root/usr/share/man" && MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err")
  [ -s "$work/page.err" ] && fail "man $(basename "$page"): $(cat "$work/page.err")"
  [ -s "$work/page.txt" ] || fail "man $(basename "$page") prints nothing"
  pages=$((pages + 1))
done
[ "$pages" -eq 4 ] || fail "$pages man pages"
echo "ok: $(basename "$deb"), Depends: $depends"
