#!/usr/bin/env bash
# The window against DOSBox running a Mode X box loop of the same kind
# (bench/dosbox/box.asm: each pass reads the mouse through int 33h, XORs a
# 16 x 16 box, waits for the retrace and erases it), side by side under one
# Xvfb of 960 x 720, each sample a run of both:
#   start-up   from the start of the process to the first non-black pixel of
#              its window, seen from outside (first_frame);
#   idle       CPU of the program, no input;
#   moving     CPU of the program and of the X server while the pointer
#              moves over the window 100 times a second;
#   peak       the program's peak resident set.
# Then the window alone at --scale 1 and --scale 5 (under a larger Xvfb, so
# the window is not made smaller), the pointer making the same moves in
# screen pixels. Last, the window left alone: its system calls in 5 s
# (strace -c) in the main loop, on the help screen and at the F2 prompt,
# its CPU time over 20 s in the main loop, and how soon a pointer move after
# BENCH_IDLE_SECONDS (60) of idle shows (input_latency), each sample one
# run. Appends NAME=VALUE lines to RESULTS; ratios of each sample
# as NAME_min, NAME_median, NAME_max.
#
# Both programs run as an ordinary user, as people run them: when the
# benchmark runs as root, as nobody, with a home folder of its own. (Xlib
# keeps no per-user caches for root, such as the Compose table's.) Each
# program starts once before the start-up runs, so that what it keeps
# between runs is there, as on every start but a user's first.
#
# Usage: bench/window_vs_dosbox.sh BUILD_DIR RESULTS
set -euo pipefail

build=$(cd "${1:?usage: window_vs_dosbox.sh BUILD_DIR RESULTS}" && pwd)
results=${2:?usage: window_vs_dosbox.sh BUILD_DIR RESULTS}
here=$(cd "$(dirname "$0")" && pwd)
program=${BENCH_PROGRAM:-$build/glyphster}  # another build of it, to compare
first_frame=$build/bench/first_frame
input_latency=$build/bench/input_latency
idle_seconds=${BENCH_IDLE_SECONDS:-60}
seconds=${BENCH_CPU_SECONDS:-5}
samples=${BENCH_CPU_SAMPLES:-3}
starts=${BENCH_START_RUNS:-10}

for tool in Xvfb xdotool dosbox nasm strace "$first_frame" "$input_latency"; do
  command -v "$tool" >/dev/null || { echo "window_vs_dosbox.sh: $tool is missing (make bench installs it)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/glyphster-dosbox-XXXXXX)
xvfb_pid=
running=
cleanup() {
  [ -n "$running" ] && kill -9 "$running" 2>/dev/null && wait "$running" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
nasm -f bin -o "$work/BOX.COM" "$here/dosbox/box.asm"
mkdir "$work/home"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$work/home"
  chmod a+rx "$work"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
as_user+=(env HOME="$work/home")
ours=("${as_user[@]}" "$program")
dosbox=("${as_user[@]}" dosbox -conf "$here/dosbox/dosbox.conf" "$work/BOX.COM" -exit)
# DOSBox's SDL 1.2 is SDL 2 underneath, which must be told it has X.
export SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY

put() { echo "$1=$2" >> "$results"; }
# CPU time of all threads of a process so far, in nanoseconds.
cpu_ns() {
  local total=0 t a
  for t in /proc/"$1"/task/*/schedstat; do
    read -r a _ < "$t" 2>/dev/null || continue
    total=$((total + a))
  done
  echo "$total"
}
percent() { awk -v d="$1" -v s="$seconds" 'BEGIN {printf "%.3f", d / (s * 1e7)}'; }
# min, median and max of numbers.
spread() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "%s %s %s", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
put_spread() {
  local name=$1; shift
  read -r lo mid hi <<< "$(spread "$@")"
  put "${name}_min" "$lo"; put "${name}_median" "$mid"; put "${name}_max" "$hi"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f", (b > 0 ? a / b : 0)}'; }

start_x() {
  local size=$1
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
}
stop_x() { kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=; rm -f "$work/display"; }

# Runs a program, finds its window by NAME, and measures it: prints
# "IDLE MOVING PEAK" (% of one core, % of one core with the X server, MB).
# The pointer moves over screen pixels of a 320 x 240 screen shown at SCALE.
measure() {
  local name=$1 scale=$2; shift 2
  "$@" >/dev/null 2>&1 & running=$!
  local window
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "$name" | head -1)
  [ -n "$window" ] || { echo "window_vs_dosbox.sh: the window of $* did not appear" >&2; exit 1; }
  sleep 1
  local a b
  a=$(cpu_ns "$running"); sleep "$seconds"; b=$(cpu_ns "$running")
  local idle; idle=$(percent $((b - a)))
  local moves=() i
  for i in $(seq $((seconds * 100 + 200))); do
    moves+=(mousemove --window "$window" $(((8 + (i * 7) % 290) * scale)) $(((8 + (i * 3) % 210) * scale)) sleep 0.01)
  done
  xdotool "${moves[@]}" & local mover=$!
  sleep 1
  local xa xb
  a=$(cpu_ns "$running"); xa=$(cpu_ns "$xvfb_pid"); sleep "$seconds"; b=$(cpu_ns "$running"); xb=$(cpu_ns "$xvfb_pid")
  local moving; moving=$(percent $((b - a + xb - xa)))
  kill "$mover" 2>/dev/null; wait "$mover" 2>/dev/null || true
  local peak; peak=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$running"/status)
  kill -9 "$running"; wait "$running" 2>/dev/null || true
  running=
  echo "$idle $moving $peak"
}

echo "the window against DOSBox under Xvfb 960 x 720..." >&2
start_x 960x720
"$first_frame" "${ours[@]}" >/dev/null
"$first_frame" "${dosbox[@]}" >/dev/null
ours_start=() their_start=() start_ratio=()
for _ in $(seq "$starts"); do
  sleep 0.2; a=$("$first_frame" "${ours[@]}")
  sleep 0.2; b=$("$first_frame" "${dosbox[@]}")
  ours_start+=("$a"); their_start+=("$b"); start_ratio+=("$(ratio "$a" "$b")")
done
ours_idle=() their_idle=() idle_ratio=() ours_moving=() their_moving=() moving_ratio=() ours_peak=() their_peak=()
peak_ratio=()
for _ in $(seq "$samples"); do
  read -r i m p <<< "$(measure '^glyphster$' 3 "${ours[@]}" --scale 3)"
  read -r di dm dp <<< "$(measure '^DOSBox' 3 "${dosbox[@]}")"
  ours_idle+=("$i"); their_idle+=("$di"); idle_ratio+=("$(ratio "$i" "$di")")
  ours_moving+=("$m"); their_moving+=("$dm"); moving_ratio+=("$(ratio "$m" "$dm")")
  ours_peak+=("$p"); their_peak+=("$dp"); peak_ratio+=("$(ratio "$p" "$dp")")
done
stop_x

echo "the window at --scale 1 and --scale 5..." >&2
start_x 1600x1200
scale1=() scale5=() scale_ratio=()
for _ in $(seq "$samples"); do
  read -r _ m1 _ <<< "$(measure '^glyphster$' 1 "${ours[@]}" --scale 1)"
  read -r _ m5 _ <<< "$(measure '^glyphster$' 5 "${ours[@]}" --scale 5)"
  scale1+=("$m1"); scale5+=("$m5"); scale_ratio+=("$(ratio "$m5" "$m1")")
done
stop_x

echo "the window left alone..." >&2
start_x 960x720
# The system calls of the process in 5 s.
calls() {
  strace -c -f -p "$1" -o "$work/calls" 2>/dev/null & local tracer=$!
  sleep 5
  kill -INT "$tracer"; wait "$tracer" 2>/dev/null || true
  awk '/total$/ {print $(NF - 2) ~ /^[0-9]+$/ ? $(NF - 2) : $(NF - 1)}' "$work/calls" | tail -1
}
idle_main=() idle_help=() idle_prompt=() idle_cpu=() idle_latency=()
for _ in $(seq "$samples"); do
  "${ours[@]}" --scale 3 >/dev/null 2>&1 & running=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^glyphster$' | head -1)
  xdotool windowfocus --sync "$window" mousemove --window "$window" 150 150
  sleep 1.5
  a=$(cpu_ns "$running"); sleep 20; b=$(cpu_ns "$running")
  idle_cpu+=("$(awk -v d=$((b - a)) 'BEGIN {printf "%.3f", d / 1e6}')")
  n=$(calls "$running"); idle_main+=("${n:-0}")
  xdotool key F1; sleep 1.5
  n=$(calls "$running"); idle_help+=("${n:-0}")
  xdotool key Escape; sleep 0.5; xdotool key F2; sleep 1.5
  n=$(calls "$running"); idle_prompt+=("${n:-0}")
  xdotool key Return; sleep 0.5; xdotool key Return; sleep 0.5
  idle_latency+=("$("$input_latency" "$window" "$idle_seconds" 400 300)")
  kill -9 "$running"; wait "$running" 2>/dev/null || true
  running=
done
stop_x

for name in idle_main idle_help idle_prompt idle_cpu idle_latency ours_start their_start start_ratio ours_idle their_idle idle_ratio ours_moving their_moving \
    moving_ratio ours_peak their_peak peak_ratio scale1 scale5 scale_ratio; do
  declare -n values=$name
  put_spread "dosbox_$name" "${values[@]}"
done
