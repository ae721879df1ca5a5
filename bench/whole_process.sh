#!/usr/bin/env bash
# Whole-process figures: start-up, the demo, memory, the window's CPU use,
# the TrueType export, and the same work by the tools a user would
# otherwise pick. Each time is
# the median of several runs. Prints a Markdown table that also takes in the
# micro-benchmarks' results when their JSON file is given.
#
# Usage: bench/whole_process.sh BUILD_DIR [MICRO_JSON]
#
# Start-up to the first frame in the window: GLYPHSTER_EXIT_AFTER_FIRST_FRAME
# makes the window host end the program as soon as its first frame has been
# handed to the display, so the whole process (loading, the window, the
# editor's start-up, the first frame, and the exit) is timed from outside,
# each run 0.2 s after the one before.
# Headless there is no frame to hand over: the figure is a script of one
# `key Esc`, which starts the editor, runs one pass of its loop and ends.
set -euo pipefail

build=$(cd "${1:?usage: whole_process.sh BUILD_DIR [MICRO_JSON]}" && pwd)
micro=${2:+$(realpath "$2")}
here=$(cd "$(dirname "$0")" && pwd)
program=$build/glyphster
runs=${BENCH_RUNS:-20}
idle_seconds=${BENCH_IDLE_SECONDS:-10}
samples=${BENCH_CPU_SAMPLES:-3}

py=/usr/bin/python3  # Debian's, which has python3-pil
[ -x "$py" ] || py=python3
"$py" -c 'import fontforge' 2>/dev/null || { echo "whole_process.sh: python3-fontforge is missing (make bench installs it)" >&2; exit 1; }
for tool in hyperfine Xvfb xdotool pcxtoppm "$py" /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "whole_process.sh: $tool is missing (make bench installs it)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/glyphster-bench-XXXXXX)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/examples/alphabet.pcx" "$build/examples/cut-alphabet.script" "$build/bench/page.pcx" "$work/"
# The same page as a PNG, under a name of its own: a PCX of the name would win.
cp "$build/bench/page.png" "$work/sheet.png"
cd "$work"
printf 'key Esc\n' > esc.script
printf 'key F2\ntype page\nkey Enter\nkey Esc\n' > import.script
printf 'key F2\ntype sheet\nkey Enter\nkey Esc\n' > import_png.script
results=$work/results.txt
: > "$results"
put() { echo "$1=$2" >> "$results"; }

# The median of hyperfine runs, in milliseconds.
median_ms() {
  local name=$1; shift
  hyperfine -N --style none --warmup 3 --runs "$runs" --export-json "$work/$name.json" "$@" >/dev/null
  "$py" -c 'import json,sys; print("%.2f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' \
    "$work/$name.json"
}
# The median peak resident set of a few runs, in MB.
median_peak_mb() {
  local i out=()
  for i in 1 2 3 4 5; do
    /usr/bin/time -o "$work/peak" -f '%M' "$@" >/dev/null 2>&1
    out+=("$(tail -1 "$work/peak")")
  done
  printf '%s\n' "${out[@]}" | sort -n | sed -n 3p | awk '{printf "%.1f", $1 / 1024}'
}
# CPU time of all threads of a process so far, in nanoseconds.
cpu_ns() {
  local total=0 t a
  for t in /proc/"$1"/task/*/schedstat; do
    read -r a _ < "$t" 2>/dev/null || continue
    total=$((total + a))
  done
  echo "$total"
}
median_of() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR + 1) / 2)]}'; }

echo "headless start-up and demo..." >&2
put headless_start_ms "$(median_ms headless_start "$program --headless --script esc.script")"
put headless_peak_mb "$(median_peak_mb "$program" --headless --script esc.script)"
put demo_ms "$(median_ms demo "$program --headless --script cut-alphabet.script")"
put demo_peak_mb "$(median_peak_mb "$program" --headless --script cut-alphabet.script)"
put import_ms "$(median_ms import "$program --headless --script import.script")"
put import_png_ms "$(median_ms import_png "$program --headless --script import_png.script")"

echo "the tools a user would otherwise pick..." >&2
put pcxtoppm_ms "$(median_ms pcxtoppm "pcxtoppm page.pcx" --output=pipe)"
put pillow_ms "$(median_ms pillow "$py $here/pillow_cut.py alphabet.pcx pillow.fnt")"
"$py" "$here/pillow_cut.py" alphabet.pcx pillow.fnt
"$program" --headless --script cut-alphabet.script
put pillow_glyphs "$("$py" "$here/pillow_cut.py" --count pillow.fnt)"
put demo_glyphs "$("$py" "$here/pillow_cut.py" --count alphabet.fnt)"

echo "glyphster-fnt against numpy and Pillow..." >&2
# cut: the same sheet and bands for glyphster-fnt and the numpy script,
# which must write the same file byte for byte.
fnt=$build/glyphster-fnt
for size in "320 200" "32767 4096"; do
  set -- $size
  name=cut_${1}x$2
  bands=$("$py" "$here/make_sheet.py" "$1" "$2" "$name.pcx" | tr '\n' ' ')
  put "${name}_ms" "$(median_ms "$name" "$fnt cut $name.pcx -o $name.fnt $bands")"
  put "${name}_numpy_ms" "$(median_ms "${name}_numpy" "$py $here/numpy_cut.py $name.pcx $name.numpy.fnt $bands")"
  cmp -s "$name.fnt" "$name.numpy.fnt" || { echo "whole_process.sh: cut and numpy_cut.py differ on $name" >&2; exit 1; }
done
# The PNG preview sheet of 256 glyphs of 64 x 64, and the Pillow script
# drawing the same pixels.
"$py" "$here/make_font.py" f256.fnt
put sheet_ms "$(median_ms sheet "$fnt export f256.fnt --format png -o sheet.png")"
put sheet_pillow_ms "$(median_ms sheet_pillow "$py $here/pillow_sheet.py f256.fnt $build/generated/builtin_charsets.cpp pillow.png")"
"$py" -c 'import sys; from PIL import Image
a, b = (Image.open(f).convert("RGB") for f in sys.argv[1:])
sys.exit(a.size != b.size or a.tobytes() != b.tobytes())' sheet.png pillow.png ||
  { echo "whole_process.sh: the PNG sheet and the Pillow script's differ" >&2; exit 1; }
# A script's memory: 2 lines against 160,000, and 5,000 lines of
# `key F6 100000` after a `key Esc` (checked whole, then ended at once).
printf 'mouse 10 20\nkey Esc\n' > two.script
"$py" -c 'print("\n".join("mouse %d %d" % (i % 300, i % 200) if i % 2 else "wait 1" for i in range(159999)))' > long.script
echo 'key Esc' >> long.script
{ echo 'key Esc'; for _ in $(seq 5000); do echo 'key F6 100000'; done; } > f6.script
put script2_peak_mb "$(median_peak_mb "$program" --headless --script two.script)"
put script160k_peak_mb "$(median_peak_mb "$program" --headless --script long.script)"
put scriptf6_peak_mb "$(median_peak_mb "$program" --headless --script f6.script)"
echo "TrueType export against FontForge..." >&2
"$py" "$here/make_font95.py" font95.fnt
put ttf_export_ms "$(median_ms ttf_export "$build/glyphster-fnt export font95.fnt --format ttf -o font95.ttf")"
put fontforge_ttf_ms "$(median_ms fontforge_ttf "$py $here/fontforge_squares.py font95.fnt fontforge.ttf")"

echo "the window under Xvfb..." >&2
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export GLYPHSTER_EXIT_AFTER_FIRST_FRAME=1
# Each run 0.2 s after the last one ended: started the moment the last one
# ended, SDL's start-up waited some 30 ms longer on the X server.
put window_start_ms "$(median_ms window_start --prepare 'sleep 0.2' "$program")"
unset GLYPHSTER_EXIT_AFTER_FIRST_FRAME

# The window's CPU use, idle and with the pointer moving over it 100 times
# a second, each over idle_seconds once the window has been up a second.
idle=() moving=() peak=()
for _ in $(seq "$samples"); do
  "$program" & pid=$!
  window=$(timeout 30 xdotool search --sync --pid "$pid" --name glyphster | head -1)
  [ -n "$window" ] || { echo "whole_process.sh: the window did not appear" >&2; kill "$pid"; exit 1; }
  sleep 1
  a=$(cpu_ns "$pid"); sleep "$idle_seconds"; b=$(cpu_ns "$pid")
  idle+=("$(awk -v d=$((b - a)) -v s="$idle_seconds" 'BEGIN {printf "%.3f", d / (s * 1e7)}')")
  moves=()
  for i in $(seq $((idle_seconds * 100 + 100))); do
    moves+=(mousemove --window "$window" $((20 + (i * 7) % 900)) $((20 + (i * 3) % 660)) sleep 0.01)
  done
  xdotool "${moves[@]}" & mover=$!
  sleep 1
  a=$(cpu_ns "$pid"); sleep "$idle_seconds"; b=$(cpu_ns "$pid")
  moving+=("$(awk -v d=$((b - a)) -v s="$idle_seconds" 'BEGIN {printf "%.3f", d / (s * 1e7)}')")
  kill "$mover" 2>/dev/null; wait "$mover" 2>/dev/null || true
  peak+=("$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$pid"/status)")
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
put idle_cpu_pct "$(median_of "${idle[@]}")"
put moving_cpu_pct "$(median_of "${moving[@]}")"
put window_peak_mb "$(median_of "${peak[@]}")"

cp "$results" "$build/bench/whole_process.txt"
"$py" "$here/report.py" "$results" "$micro"
