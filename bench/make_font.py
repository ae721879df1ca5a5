#!/usr/bin/env python3
"""Makes the font of the export benchmarks: 256 glyphs of 64 x 64.

Usage: make_font.py OUT.fnt

Each glyph is drawn like a large letter: strokes of one colour on colour 0,
rings and bars that differ from glyph to glyph, with a second colour for a
shadow, out of a palette of 256 colours.
"""
import sys

SIDE = 64


def glyph(code):
    ink, shade = 1 + code % 200, 201 + code % 55
    rows = []
    for y in range(SIDE):
        row = bytearray(SIDE)
        for x in range(SIDE):
            dx, dy = x - 32 + code % 9 - 4, y - 32 + code % 7 - 3
            ring = abs(dx * dx + dy * dy - (10 + code % 13) ** 2) < 90 + 3 * (code % 5)
            bar = abs(x - (code * 5) % SIDE) < 4 and y > 8
            if ring or bar:
                row[x] = ink
            elif (ring or bar) is False and x > 0 and row[x - 1] == ink:
                row[x] = shade
        rows.append(bytes(row))
    return bytes([SIDE, SIDE]) + b"".join(rows)


def main():
    palette = bytes(((i * 37 + c * 21) % 64) for i in range(256) for c in range(3))
    with open(sys.argv[1], "wb") as f:
        f.write(b"GSX" + palette + b"".join(glyph(c) for c in range(256)))


if __name__ == "__main__":
    main()
