#!/usr/bin/env bash
# The web page in headless Chromium plays a whole session against moltivan-headless (tests/web/
# session.mjs): canvas pictures, downloads and tones must be the same. WEB_PRESENT=webgl plays it
# with the page's WebGL presenter, WEB_BROWSER=firefox in Firefox. Builds the page with Emscripten
# into BUILD_DIR/web and puppeteer-core into BUILD_DIR/tests/web-node first.
# Labels: browser
set -u
build=$1
source_dir=$2
. "$source_dir/tests/shell/lib/skip.sh"
browser=chromium
[ "${WEB_BROWSER:-}" = firefox ] && browser=firefox-esr
for tool in node npm "$browser" emcmake emcc python3 convert compare; do
# Labels: browser
  command -v "$tool" > /dev/null || skip_unless_ci "$tool is not installed"
done
archive="$build/demo/MOLTIVAN.DAT"
[ -f "$archive" ] || { echo "FAIL: no demo archive at $archive"; exit 1; }

web="$build/web"
cmake --preset web -S "$source_dir" -B "$web" -DMOLTIVAN_WERROR=ON -DMOLTIVAN_NATIVE_BUILD="$build" \
  > "$build/tests/web-configure.log" 2>&1 || { cat "$build/tests/web-configure.log"; echo "FAIL: configure"; exit 1; }
cmake --build "$web" --target web -j"$(nproc)" > "$build/tests/web-build.log" 2>&1 ||
  { tail -30 "$build/tests/web-build.log"; echo "FAIL: the web build failed"; exit 1; }

# puppeteer-core as the committed lock file names it, installed once per lock file.
node_dir="$build/tests/web-node"
mkdir -p "$node_dir"
if ! cmp -s "$source_dir/tests/web/package-lock.json" "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules" ]; then
  cp "$source_dir/tests/web/package.json" "$source_dir/tests/web/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error) || { echo "FAIL: npm ci"; exit 1; }
fi
cp "$source_dir/tests/web/session.mjs" "$node_dir/"
out="$build/tests/web-session${WEB_PRESENT:+-$WEB_PRESENT}${WEB_BROWSER:+-$WEB_BROWSER}"
rm -rf "$out"
node "$node_dir/session.mjs" "$build/moltivan-headless" "$web/site" "$out" "$source_dir/tests/e2e_session.txt"
