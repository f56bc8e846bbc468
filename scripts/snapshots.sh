#!/usr/bin/env bash
# Draws the README's pictures in docs/images/ from headless runs on the demo archive.
#   scripts/snapshots.sh [BUILD_DIR]     (default: build; the build must be done)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
images=$root/docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$images"

# shot NAME TAIL LIMIT: runs the script on standard input and keeps the snapshot NAME.png.
shot() {
  local name=$1 tail=$2 limit=$3
  rm -rf "$work/dir" "$work/out"
  mkdir -p "$work/dir" "$work/out"
  cp "$build/demo/MOLTIVAN.DAT" "$work/dir/"
  "$build/moltivan-headless" --dir "$work/dir" --out "$work/out" --script - --limit "$limit" -- ${tail:+"$tail"} >/dev/null
  cp "$work/out/$name.png" "$images/$name.png"
  echo "docs/images/$name.png"
}

shot intro "" 10 <<'S'
wait 2
snap intro
S

shot check s 60 <<'S'
wait 6
snap check
S

shot browser q 120 <<'S'
idle
key Down
key Down
key Down
key Enter
key Down
key Down
key Enter
key Down
idle
mouse 420 400
idle
snap browser
S

shot text q 120 <<'S'
idle
key F1
idle
key F4
idle
mouse 600 420
idle
snap text
S

shot picture q 120 <<'S'
idle
key Down
key Down
key Down
key Down
key Enter
key Down
key Down
key Enter
key Down
key Down
key Down
key Enter
idle
key p
idle
snap picture
S

shot warning q 120 <<'S'
idle
key Down
key Down
key Down
key Down
key Down
key Down
key Enter
key Down
key Down
key Enter
wait 1
snap warning
S

shot waves q 120 <<'S'
idle
key Down
key Down
key Down
key Down
key Down
key Down
key Enter
key Down
key Enter
wait 3
snap waves
S

shot closing "" 60 <<'S'
wait 1
key Space
idle
key Esc
wait 1.5
snap closing
S
