#!/usr/bin/env bash
# Makes a Windows icon file from square PNGs (each up to 256 pixels), which an icon holds as they
# are since Windows Vista: make-icon.sh OUT.ico PNG...
set -euo pipefail
out=$1
shift
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
{
  le16 0; le16 1; le16 $#
  offset=$((6 + 16 * $#))
  for png in "$@"; do
    width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
    size=$(stat -c %s "$png")
    side=$((width & 255)) # 256 is written 0
    le16 $((side | side << 8)); le16 0; le16 1; le16 32; le32 "$size"; le32 "$offset"
    offset=$((offset + size))
  done
  cat "$@"
} > "$out.part"
mv "$out.part" "$out"
