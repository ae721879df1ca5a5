#!/usr/bin/env python3
"""Makes the benchmarks' full page: a 320 x 240 PCX picture, and the same
picture as a PNG as paint programs save it.

Usage: make_page.py ALPHABET.pcx OUT.pcx OUT.png

The example alphabet (320 columns, a few lines of characters) is stacked
down the page as often as it fits; the rows left over are colour 0. The
PCX is written by the example alphabet's encoder with the alphabet's
palette; the PNG in 8-bit RGBA, colour 0 transparent and every other pixel
its colour.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))
from make_alphabet import pcx, png  # noqa: E402

WIDTH, HEIGHT = 320, 240


def decode(data):
    x0, y0, x1, y1 = struct.unpack_from("<4H", data, 4)
    width, height = x1 - x0 + 1, y1 - y0 + 1
    line = struct.unpack_from("<H", data, 66)[0]
    out, p = bytearray(), 128
    while len(out) < line * height:
        b = data[p]
        p += 1
        if b >= 0xC0:
            out += bytes([data[p]]) * (b & 0x3F)
            p += 1
        else:
            out.append(b)
    rows = [bytes(out[r * line:r * line + width]) for r in range(height)]
    return width, rows, data[-768:]


def main():
    alphabet, target, target_png = sys.argv[1], sys.argv[2], sys.argv[3]
    width, rows, palette = decode(open(alphabet, "rb").read())
    assert width == WIDTH, "the alphabet is as wide as the page"
    page = []
    while len(page) + len(rows) <= HEIGHT:
        page += rows
    page += [bytes(WIDTH)] * (HEIGHT - len(page))
    with open(target, "wb") as f:
        f.write(pcx(b"".join(page), WIDTH, HEIGHT, palette))
    rgba = [b"".join(bytes(palette[3 * v:3 * v + 3]) + (b"\xff" if v else b"\0") for v in row) for row in page]
    with open(target_png, "wb") as f:
        f.write(png(WIDTH, HEIGHT, rgba, 6))


if __name__ == "__main__":
    main()
