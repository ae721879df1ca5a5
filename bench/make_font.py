#!/usr/bin/env python3
"""Makes the fonts of the export benchmarks: 256 glyphs of 64 x 64, or as
many glyphs of the size asked, from code FIRST (0 unless given) on.

Usage: make_font.py OUT.fnt [GLYPHS SIDE [FIRST]]

Each glyph is drawn like a large letter: strokes of one colour on colour 0,
rings and bars that differ from glyph to glyph, with a second colour for a
shadow, out of a palette of 256 colours.
"""
import sys

def glyph(code, side):
    """At 64 x 64 the glyphs of the sheet benchmark; other sizes scale it."""
    ink, shade = 1 + code % 200, 201 + code % 55
    k = side / 64
    rows = []
    for y in range(side):
        row = bytearray(side)
        for x in range(side):
            dx, dy = x - side // 2 + code % 9 - 4, y - side // 2 + code % 7 - 3
            ring = abs(dx * dx + dy * dy - (k * (10 + code % 13)) ** 2) < k * k * (90 + 3 * (code % 5))
            bar = abs(x - (code * 5) % side) < 4 * k and y > 8 * k
            if ring or bar:
                row[x] = ink
            elif (ring or bar) is False and x > 0 and row[x - 1] == ink:
                row[x] = shade
        rows.append(bytes(row))
    return bytes([side, side]) + b"".join(rows)


def main():
    glyphs, side = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (256, 64)
    first = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    palette = bytes(((i * 37 + c * 21) % 64) for i in range(256) for c in range(3))
    records = [glyph(c, side) if first <= c < first + glyphs else b"\0\0" for c in range(256)]
    with open(sys.argv[1], "wb") as f:
        f.write(b"GSX" + palette + b"".join(records))


if __name__ == "__main__":
    main()
