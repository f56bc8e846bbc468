#!/usr/bin/env bash
# --help and --version in the four programs: only a whole argument is taken, before the DOS tail is
# formed; a tail that merely holds those letters inside other words selects options as it always
# did. And moltivan in a folder without an archive keeps the original's message on standard output
# and names moltivan-demo and the installed demo archive on standard error.
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the cache"
archive="$build/demo/MOLTIVAN.DAT"
mkdir "$work/empty" "$work/full"
[ -f "$archive" ] && cp "$archive" "$work/full/"

# program | folder | arguments | status | what the first line of standard output is (a glob)
cases=(
  "moltivan|empty|--help|0|usage: moltivan *"
  "moltivan|empty|q --version|0|moltivan $version"
  "moltivan|empty|--version --help|0|usage: moltivan *"
  "moltivan-headless|empty|--help|0|usage: moltivan-headless *"
  "moltivan-headless|empty|--version|0|moltivan-headless $version"
  "moltivan-dat|empty|--version|0|moltivan-dat $version"
  "moltivan-dat|empty|list --help|0|usage: moltivan-dat *"
  "moltivan-demo|empty|--version|0|moltivan-demo $version"
  "moltivan-demo|empty|q --help|0|usage: moltivan-demo *"
  # Tails that merely hold the letters: the help page for the h of "--helpful" and of "-- --help",
  # the missing archive for "--versions" without an archive, the setup for the s of "-- --version".
  "moltivan|full|--helpful|0|"
  "moltivan|full|-- --help|0|"
  "moltivan|empty|--versions|1|Die Datendatei fehlt*"
  "moltivan-headless|full|-- --help|0|"
  "moltivan-headless|full|-- --version|0|"
  "moltivan-dat|empty|--helpful|2|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r program folder arguments want first <<< "$c"
  [ "$folder" = full ] && [ ! -f "$archive" ] && continue
  run=("$build/$program")
  # The launcher is installed executable; in the build folder it is a plain file.
  [ "$program" = moltivan-demo ] && run=(sh "$build/packaging/moltivan-demo")
  read -r -a args <<< "$arguments"
  (cd "$work/$folder" && env -u DISPLAY -u WAYLAND_DISPLAY MOLTIVAN_CONSOLE=terminal HOME="$work" \
    timeout 60 "${run[@]}" "${args[@]}" < /dev/null > "$work/out" 2> "$work/err")
  status=$?
  [ "$status" -eq "$want" ] || fail "$program $arguments: status $status, not $want ($(cat "$work/err"))"
  line=$(head -1 "$work/out")
  # shellcheck disable=SC2053 # the expected line is a pattern
  [ -z "$first" ] || [[ "$line" == $first ]] || fail "$program $arguments: first line \"$line\""
  case "$program $arguments" in
    "moltivan-dat --helpful") grep -q 'unknown command "--helpful"' "$work/err" || fail "dat --helpful: $(cat "$work/err")" ;;
    *" --helpful" | *" -- --help")
      grep -q ' molti.van.Releases' "$work/out" || fail "$program $arguments: no help page: $(cat "$work/out")" ;;
    *" -- --version")
      grep -q ' molti.van.Setup' "$work/out" || fail "$program $arguments: no setup: $(head -3 "$work/out")" ;;
    *" --versions")
      hint=$(cat "$work/err")
      [[ "$hint" == *moltivan-demo*share/moltivan/MOLTIVAN.DAT* ]] || fail "no hint to the demo: $hint"
      [ "$(wc -l < "$work/err")" -eq 1 ] || fail "the hint is not one line: $hint"
      [ "$(wc -l < "$work/out")" -eq 1 ] || fail "more than the message on standard output: $(cat "$work/out")" ;;
  esac
done
echo ok
