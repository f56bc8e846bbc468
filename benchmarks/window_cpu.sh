#!/usr/bin/env bash
# CPU and memory of moltivan's window beside DOSBox, under Xvfb, side by side in one run and repeated.
# Subjects: moltivan with each presenter (MOLTIVAN_PRESENTER=gpu|surface), and DOSBox running two DOS
# programs of ours (dos_poll.asm, then dos_fade.asm, built with nasm). Sizes: a 640 x 480 and a
# 1280 x 960 window, and full screen on screens of 1366 x 768, 1920 x 1080 and 2560 x 1440 (the
# program's own full screen, fullscreen = 1, on an X server without a window manager; DOSBox's own
# full screen). For each: CPU of one core (utime + stime of all threads, from /proc/PID/stat) while
# idle, during cross-fades (a cursor key every 0.3 s), during the wave animation and while a picture
# fades in and out (Return and Escape every 1.5 s); Xvfb's own CPU over the same spans; peak
# resident memory (VmHWM); the load average of the machine at the start of every round.
# DOSBox idles in dos_poll (a key and mouse polling loop) and animates in dos_fade (16 colour
# registers after every retrace) for all animation spans, the keys of the cross-fade span included.
# Usage: benchmarks/window_cpu.sh BUILD_DIR [SECONDS]
#   SECONDS: length of each animation span, 10 unless given; the idle span is twice as long, since
#   one clock tick of the kernel's accounting is 0.1 % of a core over 10 s
# FIGURES_ROUNDS: repetitions (3); FIGURES_SIZES: any of "640x480 1280x960 full1366 full1920
# full2560" (all five); FIGURES_PRESENTERS: "gpu surface" unless given (gpu without a graphics card
# is Mesa's llvmpipe, tens of times dearer);
# FIGURES_CYCLES: DOSBox's fixed cycles (10000); FIGURES_SHOTS: a folder for a screenshot of every
# subject at every size in the first round (the browser, and the wave animation); FIGURES_RESULTS: a
# file for every single figure, tab-separated (round, size, subject, figure, value); FIGURES_PRESENTERS:
# the presenters measured ("gpu surface"); FIGURES_BEFORE: another build, whose surface presenter is
# measured beside them as the subject "before"; FIGURES_WINDOWS: the tree of a Windows build
# (scripts/windows.sh's DIR/tree), whose moltivan.exe is measured under Wine beside them as the
# subject "wine" (its CPU with that of its wineserver, in a Wine prefix of its own).
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: window_cpu.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-10}
idle_seconds=$((seconds * 2))
rounds=${FIGURES_ROUNDS:-3}
sizes=${FIGURES_SIZES:-640x480 1280x960 full1366 full1920 full2560}
cycles=${FIGURES_CYCLES:-10000}
shots=${FIGURES_SHOTS:-}
archive="$build/demo/MOLTIVAN.DAT"
[ -x "$build/moltivan" ] && [ -f "$archive" ] || { echo "no moltivan or demo archive in $build"; exit 1; }
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed: no window figures"; exit 0; }
done
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(cd "$shots" && pwd)

work=$(mktemp -d)
xvfb="" feeder="" pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null
  [ -n "$feeder" ] && kill "$feeder" 2> /dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
results="$work/results.tsv" # round, size, subject, figure, value
touch "$results"

presenters=${FIGURES_PRESENTERS:-gpu surface}
grep -q "moltivan: %s presenter" "$build/moltivan" || presenters=gpu
before=${FIGURES_BEFORE:+$(cd "$FIGURES_BEFORE" && pwd)}
windows=${FIGURES_WINDOWS:+$(cd "$FIGURES_WINDOWS" && pwd)}
server="" # the wineserver of the subject "wine", whose CPU counts with the program's
loads="$work/loads.txt"
surface_skip="skipped: this build has one presenter (no MOLTIVAN_PRESENTER), measured as moltivan-gpu"
dosbox_skip=""
if ! command -v dosbox > /dev/null; then
  dosbox_skip="skipped: dosbox is not installed"
elif ! command -v nasm > /dev/null; then
  dosbox_skip="skipped: nasm is not installed"
else
  mkdir -p "$work/dos"
  for program in poll fade; do
    nasm -f bin -o "$work/dos/DOS_${program^^}.COM" "$here/dos_$program.asm" ||
      dosbox_skip="skipped: dos_$program.asm does not assemble"
  done
fi

start_xvfb() { # screen
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null && wait "$xvfb" 2> /dev/null
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start: no window figures"; exit 0; }
  export DISPLAY=":$(cat "$work/display")"
}

hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2> /dev/null; }
subject_ticks() { # the subject's, with its wineserver's
  local a b
  a=$(ticks "$pid") || return
  [ -n "$a" ] || return
  b=$([ -n "$server" ] && ticks "$server")
  echo $((a + ${b:-0}))
}
# measure ROUND SIZE SUBJECT FIGURE COMMAND...: CPU of the subject and of Xvfb while COMMAND runs.
measure() {
  local round=$1 size=$2 subject=$3 figure=$4 a x start elapsed b
  shift 4
  a=$(subject_ticks) x=$(ticks "$xvfb") start=$(date +%s%N)
  "$@"
  elapsed=$(($(date +%s%N) - start))
  b=$(subject_ticks)
  [ -n "$a" ] && [ -n "$b" ] || { echo "  $subject ended during $figure"; return; }
  awk -v r="$round" -v s="$size" -v w="$subject" -v f="$figure" -v t=$((b - a)) -v xt=$(($(ticks "$xvfb") - x)) \
    -v e="$elapsed" -v hz="$hz" 'BEGIN {
    printf "%s\t%s\t%s\t%s\t%.2f\n%s\t%s\t%s\t%s-xvfb\t%.2f\n", r, s, w, f, 100 * t / hz / (e / 1e9),
      r, s, w, f, 100 * xt / hz / (e / 1e9) }' >> "$results"
}
peak() { # round size subject
  awk -v r="$1" -v s="$2" -v w="$3" '/VmHWM/ { printf "%s\t%s\t%s\tpeak\t%.1f\n", r, s, w, $2 / 1024 }' \
    "/proc/$pid/status" >> "$results"
}
pictures() {
  for _ in $(seq $((seconds / 3))); do
    xdotool key Return
    sleep 1.5
    xdotool key Escape
    sleep 1.5
  done
}
fades() {
  local key=Down
  for _ in $(seq $((seconds * 10 / 3))); do
    xdotool key "$key"
    [ "$key" = Down ] && key=Up || key=Down
    sleep 0.3
  done
}
find_window() { # name pattern; sets window
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --name "$1" 2> /dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2> /dev/null
  [ -n "$window" ]
}
window_size() { xwininfo -id "$window" 2> /dev/null | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
shot() { # name
  [ -n "$shots" ] && [ "$round" = 1 ] && command -v import > /dev/null && import -window "$window" "$shots/$1.png"
}
stop_subject() {
  for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2> /dev/null; then
    echo "  note: $subject did not end by its keys"
    kill "$pid" 2> /dev/null
  fi
  wait "$pid" 2> /dev/null
  pid=""
}

# Standard input stays open and silent, so the only keys are the window's.
mkfifo "$work/keys"
sleep 100000 > "$work/keys" &
feeder=$!

# The spans of one run of the program's window, the same for the Linux and the Windows build: idle,
# cross-fades, waves and picture fades, then the peak memory.
program_spans() { # round size subject
  local round=$1 size=$2 subject=$3
  sleep 2 # the fade-in and the first description
  measure "$round" "$size" "$subject" idle sleep "$idle_seconds"
  measure "$round" "$size" "$subject" fades fades
  shot "$subject-$size-browser"
  # Multimedia > Farbwellen nach Dr. Veldtrop: the wave animation runs until a key.
  xdotool key --delay 100 Home Down Down Down Down Down Down Down Return
  sleep 1
  xdotool key --delay 100 Down Return
  sleep 1
  measure "$round" "$size" "$subject" waves sleep "$seconds"
  shot "$subject-$size-waves"
  xdotool key --delay 300 space Escape
  sleep 1
  # Grafik und Kunst > Fraktale > Apfelmännchen, opened and closed: the picture fades in and out.
  xdotool key --delay 100 Home Down Down Down Down Down Down Return Down Return Down
  sleep 1
  measure "$round" "$size" "$subject" pictures pictures
  shot "$subject-$size-picture"
  peak "$round" "$size" "$subject"
}

moltivan_figures() { # round size presenter [build]
  local round=$1 size=$2 subject="moltivan-$3" chosen program="${4:-$build}/moltivan"
  [ -n "${4:-}" ] && subject=before
  rm -rf "$work/window"
  mkdir -p "$work/window"
  cp "$archive" "$work/window/"
  # A settings file or variable of the user's must not change the window.
  local full=0
  case $size in full*) full=1 ;; esac
  (cd "$work/window" && exec env -u MOLTIVAN_SCALE XDG_CONFIG_HOME="$work/config" MOLTIVAN_FULLSCREEN=$full \
    MOLTIVAN_PRESENTER="$3" MOLTIVAN_VERBOSE=1 "$program" q < "$work/keys" > "$work/window.txt" \
    2> "$work/window-err.txt") &
  pid=$!
  find_window '^moltivan$' || { echo "  no moltivan window: $(cat "$work/window-err.txt")"; pid=""; return; }
  chosen=$(tr -d "\r" < "$work/window-err.txt" | grep -i -m1 presenter)
  [ "$round" = 1 ] && echo "  $subject at $size: window $(window_size); ${chosen:-the build prints no presenter}"
  program_spans "$round" "$size" "$subject"
  xdotool key Escape
  sleep 1
  xdotool key Escape
  stop_subject
}

# The Windows build's window under Wine, driven as moltivan's; its settings from variables alone.
wine_figures() { # round size
  local round=$1 size=$2 subject=wine full=0 p
  case $size in full*) full=1 ;; esac
  rm -rf "$work/window"
  mkdir -p "$work/window"
  cp "$archive" "$work/window/"
  export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # A prefix made on the display it is used with; Wine's desktop keeps the display it began with.
  [ -d "$WINEPREFIX" ] && wineserver -k 2> /dev/null
  [ -d "$WINEPREFIX" ] || wineboot -i > "$work/wineboot.log" 2>&1
  (cd "$work/window" && exec env -u MOLTIVAN_SCALE MOLTIVAN_FULLSCREEN=$full "$windows/wine-run" \
    "$windows/moltivan.exe" q < "$work/keys" > "$work/window.txt" 2> "$work/window-err.txt") &
  pid=$!
  find_window '^moltivan$' || { echo "  no moltivan.exe window: $(tail -1 "$work/window-err.txt")"; pid=""; return; }
  for p in $(pgrep -x 'wineserver(64)?'); do
    tr '\0' '\n' < "/proc/$p/environ" 2> /dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && server=$p
  done
  [ "$round" = 1 ] && echo "  wine at $size: window $(window_size); wineserver ${server:-not found}"
  program_spans "$round" "$size" "$subject"
  xdotool key Escape
  sleep 1
  xdotool key Escape
  sleep 1
  xdotool key space # the window stays on the closing console until a key
  stop_subject
  server=""
  wineserver -k 2> /dev/null
}

dosbox_figures() { # round size
  local round=$1 size=$2 subject=dosbox full=false scaler=normal1x
  case $size in
  1280x960) scaler="normal2x forced" ;;
  full*) full=true ;;
  esac
  # Sound, MIDI and the speaker are off: under Xvfb there is no audio device, and moltivan's
  # window figures include no sound either.
  cat > "$work/dos/dosbox.conf" << EOF
[sdl]
fullscreen=$full
fullresolution=desktop
windowresolution=original
output=surface
autolock=false
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
aspect=false
scaler=$scaler
[cpu]
core=auto
cycles=fixed $cycles
[mixer]
nosound=true
[speaker]
pcspeaker=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[dos]
keyboardlayout=none
[autoexec]
mount c "$work/dos"
c:
DOS_POLL.COM
DOS_FADE.COM
exit
EOF
  (cd "$work/dos" && SDL_AUDIODRIVER=dummy exec dosbox -conf dosbox.conf > dosbox.log 2>&1) &
  pid=$!
  find_window '^DOSBox' || { echo "  no DOSBox window: $(tail -1 "$work/dos/dosbox.log")"; pid=""; return; }
  sleep 2
  measure "$round" "$size" "$subject" idle sleep "$idle_seconds"
  [ "$round" = 1 ] && echo "  dosbox at $size: window $(window_size); output=surface, scaler $scaler, cycles fixed $cycles"
  shot "dosbox-$size-poll"
  xdotool key Escape # on to dos_fade
  sleep 1
  measure "$round" "$size" "$subject" fades fades
  measure "$round" "$size" "$subject" waves sleep "$seconds"
  measure "$round" "$size" "$subject" pictures sleep "$seconds"
  shot "dosbox-$size-fade"
  peak "$round" "$size" "$subject"
  xdotool key Escape
  stop_subject
}

screen_of() {
  case $1 in 640x480) echo 800x600x24 ;; 1280x960) echo 1600x1200x24 ;; full*) echo "$(label_of "$1" | cut -d' ' -f1)x24" ;; esac
}
label_of() {
  case $1 in full1366) echo "1366x768 full screen" ;; full1920) echo "1920x1080 full screen" ;;
    full2560) echo "2560x1440 full screen" ;; *) echo "$1 window" ;; esac
}

for round in $(seq "$rounds"); do
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  echo "$load" >> "$loads"
  echo "round $round of $rounds (load average $load)"
  for size in $sizes; do
    start_xvfb "$(screen_of "$size")"
    if [ "$round" = 1 ] && [ "${size#full}" = "$size" ]; then
      for presenter in $presenters; do
        echo "  retrace pacing over $seconds s, presenter $presenter, $size window: $(MOLTIVAN_PRESENTER=$presenter \
          "$build/benchmarks/retrace-pacing" "$seconds" 2>&1 | tail -1)"
      done
    fi
    for presenter in $presenters; do moltivan_figures "$round" "$size" "$presenter"; done
    [ -n "$before" ] && moltivan_figures "$round" "$size" surface "$before"
    [ -n "$windows" ] && wine_figures "$round" "$size"
    [ -z "$dosbox_skip" ] && dosbox_figures "$round" "$size"
  done
done
[ -n "${FIGURES_RESULTS:-}" ] && cp "$results" "$FIGURES_RESULTS"

# Medians over the rounds, with the lowest and highest value.
summary() { # size subject figure: "median (low-high)" or "-"
  awk -F'\t' -v s="$1" -v w="$2" -v f="$3" '$2 == s && $3 == w && $4 == f { v[n++] = $5 }
    END {
      if (n == 0) { print "-"; exit }
      for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      m = n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2
      if (n == 1) printf "%.1f", m; else printf "%.1f (%.1f-%.1f)", m, v[0], v[n - 1]
    }' "$results"
}
median() { summary "$@" | awk '{ print $1 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }

echo
echo "Medians of $rounds rounds (lowest-highest), % of one core over $seconds s ($idle_seconds s idle); peak resident memory in MB"
echo "Load average (1, 5, 15 minutes) at the start of each round: $(paste -sd';' "$loads" | sed 's/;/; /g')"
printf '%-22s %-18s %-18s %-18s %-18s %-18s %-16s %-16s %-16s %s\n' size subject idle cross-fades pictures waves \
  "Xvfb, fades" "Xvfb, pictures" "Xvfb, waves" "peak MB"
for size in $sizes; do
  for subject in moltivan-gpu moltivan-surface ${before:+before} ${windows:+wine} dosbox; do
    skip=""
    [ "$subject" = dosbox ] && skip=$dosbox_skip
    [ "$subject" = moltivan-surface ] && [ "$presenters" = gpu ] && skip=$surface_skip
    case " $presenters " in *" ${subject#moltivan-} "*) ;; *) [ "${subject#moltivan-}" != "$subject" ] && skip="not measured (FIGURES_PRESENTERS)" ;; esac
    if [ -n "$skip" ]; then
      printf '%-22s %-18s %s\n' "$(label_of "$size")" "$subject" "$skip"
      continue
    fi
    printf '%-22s %-18s %-18s %-18s %-18s %-18s %-16s %-16s %-16s %s\n' "$(label_of "$size")" "$subject" \
      "$(summary "$size" "$subject" idle)" "$(summary "$size" "$subject" fades)" \
      "$(summary "$size" "$subject" pictures)" "$(summary "$size" "$subject" waves)" \
      "$(summary "$size" "$subject" fades-xvfb)" "$(summary "$size" "$subject" pictures-xvfb)" \
      "$(summary "$size" "$subject" waves-xvfb)" "$(summary "$size" "$subject" peak)"
  done
done

echo
echo "Ratios of the medians (idle, cross-fades, pictures, waves, peak memory)"
for size in $sizes; do
  for pair in "moltivan-surface dosbox" "moltivan-gpu dosbox" "moltivan-gpu moltivan-surface" ${before:+"moltivan-surface before"} \
    ${windows:+"wine moltivan-surface"}; do
    read -r a b <<< "$pair"
    line=""
    for figure in idle fades pictures waves peak; do line="$line $(ratio "$(median "$size" "$a" "$figure")" "$(median "$size" "$b" "$figure")")"; done
    printf '%-22s %-36s %s\n' "$(label_of "$size")" "$a : $b" "$line"
  done
done

echo
echo "Goals of the surface presenter (medians)"
goal() { # text value limit
  awk -v t="$1" -v v="$2" -v l="$3" 'BEGIN {
    if (v == "-") printf "%-52s not measured\n", t ":"
    else printf "%-52s %5.1f against %s: %s\n", t ":", v, l, (v <= l ? "met" : "not met") }'
}
for figure in fades waves; do
  goal "$figure, 1280x960 window, % of a core" "$(median 1280x960 moltivan-surface "$figure")" 2.0
done
for size in $sizes; do
  for figure in fades pictures waves; do
    goal "$figure, $(label_of "$size"), % of a core" "$(median "$size" moltivan-surface "$figure")" 2.5
  done
  goal "idle, $(label_of "$size"), % of a core" "$(median "$size" moltivan-surface idle)" 0.3
  goal "peak memory, $(label_of "$size"), MB" "$(median "$size" moltivan-surface peak)" 30
done
