#!/usr/bin/env bash
# The build itself keeps the layers: a copy of the sources with one include planted where the layer
# table forbids it must fail to compile, naming the header it cannot find, while the includes the
# table allows (the viewers' run/browser.hpp) compile.
set -u
export LC_ALL=C
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for part in CMakeLists.txt cmake src apps tools assets packaging; do cp -r "$source_dir/$part" "$work/"; done
cmake -S "$work" -B "$work/build" -G "Unix Makefiles" -DMOLTIVAN_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { tail -20 "$work/configure.log"; fail "configure"; }

# status (refused or built) | source under src/ | the planted include
cases=(
  "refused|archive/palette.cpp|run/browser.hpp"
  "refused|platform/vga.cpp|program.hpp"
  "refused|platform/sdl/sdl_keys.cpp|platform/headless/headless_host.hpp"
  "refused|input/pointer.cpp|export/pcx_writer.hpp"
  "refused|viewers/statistics.cpp|run/outline.hpp"
  "built|viewers/statistics.cpp|run/browser.hpp"
  "built|platform/sdl/sdl_keys.cpp|platform/terminal/terminal_keys.hpp"
)
for c in "${cases[@]}"; do
  IFS='|' read -r expect file header <<<"$c"
  cp "$source_dir/src/$file" "$work/src/$file"
  printf '#include "%s"\n' "$header" >>"$work/src/$file"
  if make -C "$work/build/src" "$file.o" >"$work/make.log" 2>&1; then got=built; else got=refused; fi
  [ "$got" = "$expect" ] || { tail -5 "$work/make.log"; fail "$file with $header: $got, expected $expect"; }
  if [ "$got" = refused ]; then
    grep -Eq "$header'?(: No such file| file not found)" "$work/make.log" || { tail -5 "$work/make.log"; fail "$file: other error"; }
  fi
  cp "$source_dir/src/$file" "$work/src/$file"
done
echo "planted includes refused: $(printf '%s\n' "${cases[@]}" | grep -c '^refused')"
