#!/usr/bin/env bash
# Whole-process figures: start-up, the demo, memory, the window against
# DOSBox, the TrueType export, and the same work by the tools a user would
# otherwise pick. Each time is
# the median of several runs. Prints a Markdown table that also takes in the
# micro-benchmarks' results when their JSON file is given.
#
# Usage: bench/whole_process.sh BUILD_DIR [MICRO_JSON]
#
# The window's figures (start-up, CPU idle and with the pointer moving,
# memory) come from window_vs_dosbox.sh, side by side with DOSBox.
# Headless there is no frame to hand over: the figure is a script of one
# `key Esc`, which starts the editor, runs one pass of its loop and ends.
set -euo pipefail

build=$(cd "${1:?usage: whole_process.sh BUILD_DIR [MICRO_JSON]}" && pwd)
micro=${2:+$(realpath "$2")}
here=$(cd "$(dirname "$0")" && pwd)
program=$build/glyphster
runs=${BENCH_RUNS:-20}

py=/usr/bin/python3  # Debian's, which has python3-pil
[ -x "$py" ] || py=python3
"$py" -c 'import fontforge' 2>/dev/null || { echo "whole_process.sh: python3-fontforge is missing (make bench installs it)" >&2; exit 1; }
for tool in hyperfine pcxtoppm "$py" /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "whole_process.sh: $tool is missing (make bench installs it)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/glyphster-bench-XXXXXX)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
cp "$build/examples/alphabet.pcx" "$build/examples/cut-alphabet.script" "$build/bench/page.pcx" "$work/"
cd "$work"
printf 'key Esc\n' > esc.script
printf 'key F2\ntype page\nkey Enter\nkey Esc\n' > import.script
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

echo "headless start-up and demo..." >&2
put headless_start_ms "$(median_ms headless_start "$program --headless --script esc.script")"
put headless_peak_mb "$(median_peak_mb "$program" --headless --script esc.script)"
put demo_ms "$(median_ms demo "$program --headless --script cut-alphabet.script")"
put demo_peak_mb "$(median_peak_mb "$program" --headless --script cut-alphabet.script)"
put import_ms "$(median_ms import "$program --headless --script import.script")"

echo "the tools a user would otherwise pick..." >&2
put pcxtoppm_ms "$(median_ms pcxtoppm "pcxtoppm page.pcx" --output=pipe)"
put pillow_ms "$(median_ms pillow "$py $here/pillow_cut.py alphabet.pcx pillow.fnt")"
"$py" "$here/pillow_cut.py" alphabet.pcx pillow.fnt
"$program" --headless --script cut-alphabet.script
put pillow_glyphs "$("$py" "$here/pillow_cut.py" --count pillow.fnt)"
put demo_glyphs "$("$py" "$here/pillow_cut.py" --count alphabet.fnt)"

echo "TrueType export against FontForge..." >&2
"$py" "$here/make_font95.py" font95.fnt
put ttf_export_ms "$(median_ms ttf_export "$build/glyphster-fnt export font95.fnt --format ttf -o font95.ttf")"
put fontforge_ttf_ms "$(median_ms fontforge_ttf "$py $here/fontforge_squares.py font95.fnt fontforge.ttf")"

# The window, against DOSBox running a box loop of the same kind.
"$here/window_vs_dosbox.sh" "$build" "$results"

cp "$results" "$build/bench/whole_process.txt"
"$py" "$here/report.py" "$results" "$micro"
