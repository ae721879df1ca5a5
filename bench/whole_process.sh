#!/usr/bin/env bash
# Whole-process figures: start-up, the demo, memory, the window against
# DOSBox (idle too), the exports and their growth, and the same work by the
# tools a user would otherwise pick. Each time is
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
# cut of a PNG whose compressed stream goes on for 3 GiB after its rows,
# against the same picture without that tail.
"$py" "$here/make_png_tail.py" tail_plain.png tail.png
put pngtail_plain_ms "$(median_ms pngtail_plain "$fnt cut tail_plain.png -o tail_plain.fnt 0:20:abcd")"
put pngtail_ms "$(median_ms pngtail "$fnt cut tail.png -o tail.fnt 0:20:abcd")"
cmp -s tail_plain.fnt tail.fnt || { echo "whole_process.sh: cut of the PNG with a tail differs" >&2; exit 1; }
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

# The exports against xxd and Pillow, cut's memory, and the growth grid.
"$here/exports_vs_peers.sh" "$build" "$results"

# The window, against DOSBox running a box loop of the same kind.
"$here/window_vs_dosbox.sh" "$build" "$results"

# The browser build (make web) in headless Chromium, against the native
# programs' figures above.
web=${WEB_PAGE:-$build/../build-web}
if [ -f "$web/index.html" ] && [ -d "$web/node/node_modules/puppeteer-core" ]; then
  echo "the browser build..." >&2
  node "$here/web_vs_native.mjs" "$web" "$results"
  for p in glyphster glyphster-fnt; do strip -o "$work/$p.stripped" "$build/$p"; done
  put native_gzip_kb "$(cat "$work/glyphster.stripped" | gzip -9 | wc -c | awk '{printf "%.1f", $1 / 1024}')"
  put native_fnt_gzip_kb "$(cat "$work/glyphster-fnt.stripped" | gzip -9 | wc -c | awk '{printf "%.1f", $1 / 1024}')"
fi

cp "$results" "$build/bench/whole_process.txt"
"$py" "$here/report.py" "$results" "$micro"
