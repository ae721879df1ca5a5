#!/usr/bin/env python3
"""Makes the benchmarks' full page: a 320 x 240 PCX picture.

Usage: make_page.py ALPHABET.pcx OUT.pcx

The example alphabet (320 columns, a few lines of characters) is stacked
down the page as often as it fits; the rows left over are colour 0. The
picture is written run-length encoded with the alphabet's palette.
"""
import struct
import sys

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


def encode_line(row):
    out, i = bytearray(), 0
    while i < len(row):
        n = 1
        while i + n < len(row) and n < 63 and row[i + n] == row[i]:
            n += 1
        if n > 1 or row[i] >= 0xC0:
            out += bytes([0xC0 | n, row[i]])
        else:
            out.append(row[i])
        i += n
    return out


def main():
    alphabet, target = sys.argv[1], sys.argv[2]
    width, rows, palette = decode(open(alphabet, "rb").read())
    assert width == WIDTH, "the alphabet is as wide as the page"
    page = []
    while len(page) + len(rows) <= HEIGHT:
        page += rows
    page += [bytes(WIDTH)] * (HEIGHT - len(page))
    header = bytearray(128)
    header[0:4] = bytes([10, 5, 1, 8])
    struct.pack_into("<6H", header, 4, 0, 0, WIDTH - 1, HEIGHT - 1, 72, 72)
    header[65] = 1
    struct.pack_into("<2H", header, 66, WIDTH, 1)
    body = b"".join(encode_line(r) for r in page)
    with open(target, "wb") as f:
        f.write(bytes(header) + body + b"\x0c" + palette)


if __name__ == "__main__":
    main()
