#!/usr/bin/env bash
# moltivan as a web page: `web.sh build DIR` writes the static folder (index.html, moltivan.js,
# moltivan.wasm, MOLTIVAN.DAT, favicon.png) into DIR; `web.sh serve [PORT]` builds it and serves it on
# 127.0.0.1 (port 8000 unless given). Installs the Debian packages that are missing first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=${MOLTIVAN_NATIVE_BUILD:-$root/build}
web=${MOLTIVAN_WEB_BUILD:-$root/build-web}

usage() {
  echo "usage: web.sh build DIR | web.sh serve [PORT]" >&2
  exit 2
}

build_site() {
  "$root/scripts/install-deps.sh" web
  # The console font and the demo archive are made by native tools.
  # The dev preset has no tests: a machine with only the web packages has no GoogleTest.
  cmake --preset dev -S "$root" -B "$native" > /dev/null
  cmake --build "$native" --target demo-archive -j"$(nproc)"
  cmake --preset web -S "$root" -B "$web" -DMOLTIVAN_NATIVE_BUILD="$native" > /dev/null
  cmake --build "$web" --target web -j"$(nproc)"
}

case "${1:-}" in
  build)
    [ $# -eq 2 ] || usage
    build_site
    mkdir -p "$2"
    cp "$web"/site/index.html "$web"/site/moltivan.js "$web"/site/moltivan.wasm "$web"/site/MOLTIVAN.DAT "$web"/site/favicon.png "$2"/
    echo "the page is in $2"
    ;;
  serve)
    [ $# -le 2 ] || usage
    port=${2:-8000}
    build_site
    echo "serving http://127.0.0.1:$port/ (Ctrl+C ends)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web/site"
    ;;
  *) usage ;;
esac
