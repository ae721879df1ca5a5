#!/usr/bin/env python3
"""The example alphabet cut the way one would without glyphster: a short
Pillow script that slices the picture into its ink runs. A reference for the
benchmarks, not part of the program.

Usage: pillow_cut.py PICTURE.pcx OUT.fnt    cut and write a font file
       pillow_cut.py --count FONT.fnt       print how many slots hold a glyph

Lines of characters are the runs of rows that hold ink; in each line the
characters are the runs of columns that hold ink, runs closer than the gap
between characters taken as one (so '"' stays whole). They are filed in
order from '!' on; the space, which has no ink, gets a blank glyph of the
line's height. The font file is glyphster's: "GSX", the palette in 6-bit
components, then 256 records of width, height and pixels.
"""
import sys

from PIL import Image

CHARACTER_GAP = 4  # blank columns between characters in the example alphabet


def runs(flags, join_below=1):
    """(first, last) of the runs of true flags; gaps under join_below close."""
    out = []
    for i, f in enumerate(flags):
        if not f:
            continue
        if out and i - out[-1][1] <= join_below:
            out[-1][1] = i
        else:
            out.append([i, i])
    return out


def cut(path):
    image = Image.open(path)
    width, height = image.size
    pixels = image.tobytes()
    rows = [any(pixels[y * width:(y + 1) * width]) for y in range(height)]
    glyphs = []
    for top, bottom in runs(rows):
        band = [pixels[y * width:(y + 1) * width] for y in range(top, bottom + 1)]
        columns = [any(r[x] for r in band) for x in range(width)]
        for first, last in runs(columns, CHARACTER_GAP):
            glyphs.append((last - first + 1, len(band), b"".join(r[first:last + 1] for r in band)))
    palette = bytes(c // 4 for c in (image.getpalette() + [0] * 768)[:768])
    return glyphs, palette


def write_font(path, glyphs, palette):
    records = [b"\0\0"] * 256
    if glyphs:
        line_height = glyphs[0][1]
        records[ord(" ")] = bytes([9, line_height]) + bytes(9 * line_height)
    for code, (w, h, data) in zip(range(ord("!"), 256), glyphs):
        records[code] = bytes([w, h]) + data
    with open(path, "wb") as f:
        f.write(b"GSX" + palette + b"".join(records))


def count(path):
    data = open(path, "rb").read()
    at, n = 3 + 768, 0
    for _ in range(256):
        w, h = data[at], data[at + 1]
        n += w != 0
        at += 2 + w * h
    return n


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--count":
        print(count(sys.argv[2]))
        return
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    glyphs, palette = cut(sys.argv[1])
    write_font(sys.argv[2], glyphs, palette)


if __name__ == "__main__":
    main()
