#!/usr/bin/env python3
"""Makes the TrueType benchmark's glyph set: a font file of 95 glyphs of
12 x 16 (the printable ASCII characters), each drawn with strokes, holes
and pixels that touch at their corners, in two ink colours.

Usage: make_font95.py OUT.fnt
"""
import sys

W, H = 12, 16


def glyph(code):
    rows = []
    for y in range(H):
        row = bytearray(W)
        for x in range(W):
            # A frame, a stroke that moves with the code, a diagonal and a
            # scatter: shapes with holes and corner contacts.
            frame = (y in (1, H - 2) or x in (1, W - 2)) and (code >> (x % 5)) & 1
            stroke = x == (code * 3 + y // 4) % W or y == (code * 5) % H
            diagonal = (x + y + code) % 9 == 0
            scatter = (x * 7 + y * 13 + code * 29) % 17 < 2
            if frame or stroke or diagonal or scatter:
                row[x] = 7 if (x + y) % 3 else 12
        rows.append(bytes(row))
    return bytes([W, H]) + b"".join(rows)


def main():
    pal = bytearray(768)
    pal[7 * 3:7 * 3 + 3] = bytes([63, 63, 63])
    pal[12 * 3:12 * 3 + 3] = bytes([63, 21, 21])
    records = [glyph(c) if 32 <= c < 127 else b"\0\0" for c in range(256)]
    with open(sys.argv[1], "wb") as f:
        f.write(b"GSX" + bytes(pal) + b"".join(records))


if __name__ == "__main__":
    main()
