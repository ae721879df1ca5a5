#!/usr/bin/env bash
# A BMFont export writes two files. SIGTERM arriving at any of the calls
# that write, flush or rename them (strace delivers it there) leaves both
# old files or both new ones, and no new file left aside. A web export
# makes its folder first: SIGTERM from making it on leaves no folder, or
# the whole export in it.
set -euo pipefail
fnt=$1
picture=$2
# Where processes may not be traced there is nothing to try: a skip.
strace -o /dev/null true 2> /dev/null || { echo "strace cannot trace here"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$fnt" cut "$picture" -o font.fnt '0,0:8x8:AB' > /dev/null
bad=0
for call in openat write fsync close rename; do
  for n in 1 2 3 4; do
    echo old > out.bmfont
    echo old > out_0.png
    (strace -o /dev/null -e trace="$call" -e inject="$call:signal=TERM:when=$n" \
      "$fnt" export font.fnt --format bmfont -o out.bmfont) > /dev/null 2>&1 || true
    old=0
    for f in out.bmfont out_0.png; do [ "$(head -c 4 "$f" 2>/dev/null)" = old ] && old=$((old + 1)); done
    left=$(find . -name '.glyphster-*' | wc -l)
    if [ "$old" = 1 ] || [ "$left" != 0 ] || [ ! -e out.bmfont ] || [ ! -e out_0.png ]; then
      echo "SIGTERM at $call number $n: $old of the two files old, $left left aside"
      bad=1
    fi
  done
done
for call in mkdir openat write fsync rename; do
  for n in 1 2 3; do
    rm -rf web
    (strace -o /dev/null -e trace="$call" -e inject="$call:signal=TERM:when=$n" \
      "$fnt" export font.fnt --format web -o web) > /dev/null 2>&1 || true
    if [ -e web ] && ! { [ -e web/index.html ] && [ -n "$(find web -name '*.woff2')" ]; }; then
      echo "SIGTERM at $call number $n of the web export left the folder with: $(ls -A web | tr '\n' ' ')"
      bad=1
    fi
    left=$(find . -name '.glyphster-*' | wc -l)
    [ "$left" = 0 ] || { echo "SIGTERM at $call number $n of the web export left $left files aside"; bad=1; }
  done
done
[ "$bad" = 0 ] && echo "every SIGTERM left the export's files all old or all new"
exit "$bad"
