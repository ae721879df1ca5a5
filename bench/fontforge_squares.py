#!/usr/bin/env python3
"""The way a user makes TrueType out of a pixel font with FontForge: one
square per ink pixel, the overlaps removed, the font generated. Reads a
glyphster font file, writes OUT.ttf at the same scale as glyphster-fnt
(128 units a pixel). FontForge's own Generate from a BDF writes no outlines,
and its autotrace rounds the pixels, so this is the script that works.

Usage: fontforge_squares.py FONT.fnt OUT.ttf
"""
import sys

import fontforge

UNIT = 128


def main():
    data = open(sys.argv[1], "rb").read()
    records, p = [], 3 + 768
    for _ in range(256):
        w, h = data[p], data[p + 1]
        records.append((w, h, data[p + 2:p + 2 + w * h]))
        p += 2 + w * h
    tallest = max(h for w, h, _ in records)
    font = fontforge.font()
    font.em = tallest * UNIT
    font.ascent, font.descent = tallest * UNIT, 0
    font.fontname = font.familyname = font.fullname = "bench"
    for code, (w, h, px) in enumerate(records):
        if code == 0 or w == 0:
            continue
        g = font.createChar(ord(bytes([code]).decode("cp437")))
        pen = g.glyphPen()
        for y in range(h):
            for x in range(w):
                if px[y * w + x]:
                    x0, y0 = x * UNIT, (h - 1 - y) * UNIT
                    pen.moveTo((x0, y0))
                    pen.lineTo((x0, y0 + UNIT))
                    pen.lineTo((x0 + UNIT, y0 + UNIT))
                    pen.lineTo((x0 + UNIT, y0))
                    pen.closePath()
        pen = None
        g.removeOverlap()
        g.width = (w + 1) * UNIT
    font.generate(sys.argv[2])


if __name__ == "__main__":
    main()
