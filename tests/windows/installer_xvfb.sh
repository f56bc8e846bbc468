#!/usr/bin/env bash
# moltivan-setup.exe in a scratch Wine prefix, on the X server of scripts/windows.sh: a silent
# install for the user puts the programs, the demo archive and the texts into
# %LOCALAPPDATA%\Programs\moltivan and the entry into the Start menu; the entry starts the program
# in that folder (its window opens, and Alt+F4 closes it); a silent uninstall removes every file of the
# program and the entry, and leaves the user's own files (an export, a screenshot) and so the folder.
# Labels: window
set -u
. "${BASH_SOURCE%/*}/../shell/lib/skip.sh"
build=$(cd "$1" && pwd)
[ -x "$build/wine-run" ] || skip "not a Windows build"
setup=$build/../moltivan-setup.exe
[ -f "$setup" ] || skip_unless_ci "no $setup: scripts/windows.sh makes it with NSIS"
[ -n "${DISPLAY:-}" ] || skip_unless_ci "no X server: scripts/windows.sh test starts one"
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2> /dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

wineboot -i > "$work/wineboot.log" 2>&1 || fail "no scratch prefix: $(tail -3 "$work/wineboot.log")"
wine "$setup" /S > "$work/setup.log" 2>&1 || fail "the installer: $(tail -3 "$work/setup.log")"
folder=$(find "$WINEPREFIX/drive_c/users" -type d -path '*/AppData/Local/Programs/moltivan' | head -1)
[ -n "$folder" ] || fail "nothing in %LOCALAPPDATA%\\Programs\\moltivan"
installed=$(find "$folder" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$installed" = "LICENSE.TXT LIESMICH-WINDOWS.TXT MOLTIVAN.DAT moltivan-dat.exe moltivan-headless.exe moltivan.exe uninstall.exe " ] ||
  fail "installed: $installed"
entry=$(find "$WINEPREFIX/drive_c/users" -name moltivan.lnk -path '*Start Menu/Programs*' | head -1)
[ -n "$entry" ] || fail "no Start-menu entry"

wine start /unix "$entry" > /dev/null 2>&1
window=""
for _ in $(seq 150); do
  window=$(xdotool search --name '^moltivan$' 2> /dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the Start-menu entry opened no window"
sleep 2
# Alt+F4, the close button's key, ends the run in the middle of the intro.
xdotool key --window "$window" alt+F4
for _ in $(seq 100); do xdotool search --name '^moltivan' > /dev/null 2>&1 || break; sleep 0.1; done
xdotool search --name '^moltivan' > /dev/null 2>&1 && fail "the window did not close"

# The user's own files in the folder: an export and a screenshot.
printf 'mein Export\r\n' > "$folder/LIESMICH.TXT"
printf 'png' > "$folder/moltivan-001.png"
wine "$folder/uninstall.exe" /S > "$work/uninstall.log" 2>&1 || fail "the uninstaller"
# The uninstaller goes on from a copy of itself, so that it can remove its own file.
for _ in $(seq 300); do [ -e "$folder/uninstall.exe" ] || break; sleep 0.1; done
sleep 1
left=$(find "$folder" -mindepth 1 -maxdepth 1 -printf '%f\n' 2> /dev/null | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "LIESMICH.TXT moltivan-001.png " ] || fail "after the uninstall the folder holds: $left"
[ -e "$entry" ] && fail "the Start-menu entry is still there"
echo "ok: installed, started from the Start menu, uninstalled; the user's files stayed"
