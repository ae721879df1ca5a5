#!/usr/bin/env bash
# glyphster-fnt's exports against the tools a user would otherwise pick, and
# how each export's cost grows, in one run:
#   C header      `export --format c` of 256 glyphs of 127 x 127 against
#                 `xxd -i` of the same .fnt file;
#   BMFont, render  the page of `export --format bmfont` and the picture of
#                 `render` against bench/pillow_bmfont.py (the same pixels,
#                 checked) at every size of the grid below;
#   cut           peak memory of `cut` of the 32767 x 4096 sheet from PCX and
#                 from PNG against bench/numpy_cut.py on the same file;
#   the grid      every export format x 16, 64 and 256 glyphs x 8, 32 and 127
#                 pixels square: time (median) and peak memory.
# Appends NAME=VALUE lines to RESULTS; times are hyperfine's min, median and
# max in ms (NAME_min, NAME_median, NAME_max), memory GNU time's largest
# resident set in MB (the median of three runs).
#
# Usage: bench/exports_vs_peers.sh BUILD_DIR RESULTS
set -euo pipefail

build=$(cd "${1:?usage: exports_vs_peers.sh BUILD_DIR RESULTS}" && pwd)
results=$(realpath "${2:?usage: exports_vs_peers.sh BUILD_DIR RESULTS}")
here=$(cd "$(dirname "$0")" && pwd)
fnt=$build/glyphster-fnt
# Every format of the growth grid, as export's help lists them (the table's
# order), so that a new format is timed without an edit here.
formats=$("$fnt" export --help | sed -n '/^Formats:$/,/^$/s/^  \([a-z0-9][a-z0-9-]*\)  .*/\1/p')
[ -n "$formats" ] || { echo "no formats in glyphster-fnt export --help" >&2; exit 1; }
runs=${BENCH_RUNS:-20}
py=/usr/bin/python3
for tool in hyperfine xxd /usr/bin/time "$py"; do
  command -v "$tool" >/dev/null || { echo "exports_vs_peers.sh: $tool is missing (make bench installs it)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/glyphster-exports-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
put() { echo "$1=$2" >> "$results"; }

# hyperfine's min, median and max of a command, in ms, as NAME_min ...
timed() {
  local name=$1 n=$2; shift 2
  hyperfine -N --style none --warmup 2 --runs "$n" --export-json "$work/t.json" "$@" >/dev/null
  "$py" - "$work/t.json" "$name" >> "$results" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
for k in ("min", "median", "max"):
    print("%s_%s=%.3f" % (sys.argv[2], k, r[k] * 1000))
PY
}
# The median peak resident set of three runs, in MB; "refused" when the
# command fails.
peak_mb() {
  local i out=()
  for i in 1 2 3; do
    /usr/bin/time -o "$work/peak" -f '%M' "$@" >/dev/null 2>&1 || { echo refused; return; }
    out+=("$(tail -1 "$work/peak")")
  done
  printf '%s\n' "${out[@]}" | sort -n | sed -n 2p | awk '{printf "%.1f", $1 / 1024}'
}
same_pixels() {
  "$py" -c 'import sys; from PIL import Image
a, b = (Image.open(f).convert("RGBA") for f in sys.argv[1:])
sys.exit(a.size != b.size or a.tobytes() != b.tobytes())' "$1" "$2" ||
    { echo "exports_vs_peers.sh: $1 and $2 differ" >&2; exit 1; }
}

echo "the C header against xxd -i..." >&2
"$py" "$here/make_font.py" big.fnt 256 127
timed c_header "$runs" "$fnt export big.fnt --format c -o big.h"
timed xxd "$runs" "xxd -i big.fnt big.xxd"

sizes=${BENCH_GRID:-"16:8 16:32 16:127 64:8 64:32 64:127 256:8 256:32 256:127"}
echo "the BMFont page and render against Pillow, and the growth grid..." >&2
for size in $sizes; do
  glyphs=${size%:*} side=${size#*:} tag=${size/:/_}
  # Sets of 16 and 64 start at the space, so that render can name them;
  # render sets the set's characters but the quotes, backslash and dollar.
  first=0; [ "$glyphs" = 256 ] || first=32
  "$py" "$here/make_font.py" "g$tag.fnt" "$glyphs" "$side" "$first"
  text=$("$py" -c 'import sys; n, f = int(sys.argv[1]), int(sys.argv[2])
codes = [c for c in range(f, f + n) if (32 <= c < 127 or 128 <= c < 255) and chr(c) not in "\"$`'"'"'\\"]
print(bytes(codes).decode("cp437"))' "$glyphs" "$first")
  timed "bmfont_$tag" 10 "$fnt export g$tag.fnt --format bmfont -o page$tag.fnt"
  timed "pillow_page_$tag" 5 "$py $here/pillow_bmfont.py page g$tag.fnt pillow_page$tag.png"
  same_pixels "page${tag}_0.png" "pillow_page$tag.png"
  put "bmfont_${tag}_bytes" "$(stat -c %s "page${tag}_0.png")"
  put "pillow_page_${tag}_bytes" "$(stat -c %s "pillow_page$tag.png")"
  timed "render_$tag" 10 "$fnt render g$tag.fnt '$text' -o render$tag.png"
  timed "pillow_render_$tag" 5 "$py $here/pillow_bmfont.py render g$tag.fnt '$text' pillow_render$tag.png"
  same_pixels "render$tag.png" "pillow_render$tag.png"
  put "render_${tag}_bytes" "$(stat -c %s "render$tag.png")"
  for format in $formats; do
    hyperfine -N --style none --warmup 1 --runs 3 --export-json "$work/g.json" \
      "$fnt export g$tag.fnt --format $format -o out.$format" >/dev/null 2>&1 && ok=1 || ok=
    if [ -n "$ok" ]; then
      put "grid_${format}_${tag}_ms" "$("$py" -c 'import json, sys; print("%.2f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' "$work/g.json")"
      put "grid_${format}_${tag}_mb" "$(peak_mb "$fnt" export "g$tag.fnt" --format "$format" -o "out.$format")"
    else
      put "grid_${format}_${tag}_ms" refused
    fi
  done
done

echo "cut of the 32767 x 4096 sheet from PCX and PNG: peak memory..." >&2
bands=$("$py" "$here/make_sheet.py" 32767 4096 sheet.pcx | tr '\n' ' ')
"$py" -c 'import sys; from PIL import Image
Image.MAX_IMAGE_PIXELS = None
Image.open(sys.argv[1]).save(sys.argv[2])' sheet.pcx sheet.png
for kind in pcx png; do
  # shellcheck disable=SC2086
  peak=$(peak_mb "$fnt" cut "sheet.$kind" -o "sheet-$kind.fnt" $bands)
  put "cut_${kind}_peak_mb" "$peak"
  # shellcheck disable=SC2086
  put "numpy_cut_${kind}_peak_mb" "$(peak_mb "$py" "$here/numpy_cut.py" "sheet.$kind" "numpy-$kind.fnt" $bands)"
  [ "$peak" = refused ] || timed "cut_$kind" 5 "$fnt cut sheet.$kind -o sheet-$kind.fnt $bands"
  timed "numpy_cut_$kind" 5 "$py $here/numpy_cut.py sheet.$kind numpy-$kind.fnt $bands"
done
