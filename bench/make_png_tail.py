#!/usr/bin/env python3
"""Two PNG files of the same 40 x 20 picture (four squares of ink on black):
PLAIN as an encoder writes it, TAILED with its compressed stream going on
after the rows with 3 GiB of zeros, about 3 MB in all.

Usage: make_png_tail.py PLAIN TAILED
"""
import struct
import sys
import zlib

WIDTH, HEIGHT, ZEROS_MIB = 40, 20, 3072


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(stream):
    head = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    return head + b"".join(chunk(b"IDAT", stream[i:i + 65536]) for i in range(0, len(stream), 65536)) + chunk(b"IEND", b"")


def main():
    rows = b""
    for y in range(HEIGHT):
        ink = [0 < x % 10 < 9 and 0 < y < 9 for x in range(WIDTH)]
        rows += b"\0" + b"".join(bytes((200, 40 + x // 10 * 50, 90)) if ink[x] else b"\0\0\0" for x in range(WIDTH))
    open(sys.argv[1], "wb").write(png(zlib.compress(rows, 9)))
    # The rows, then a mebibyte of zeros after a mebibyte of zeros again and
    # again: each copy gives the same zeros from a window of zeros.
    z = zlib.compressobj(9)
    mib = bytes(1 << 20)
    stream = z.compress(rows) + z.flush(zlib.Z_SYNC_FLUSH) + z.compress(mib) + z.flush(zlib.Z_SYNC_FLUSH)
    again = z.compress(mib) + z.flush(zlib.Z_SYNC_FLUSH)
    end = z.flush(zlib.Z_FINISH)
    # The check value of the rows and all the zeros.
    check = zlib.adler32(rows)
    a, b = check & 0xFFFF, check >> 16
    b = (b + (ZEROS_MIB << 20) * a) % 65521
    stream += again * (ZEROS_MIB - 2) + end[:-4] + struct.pack(">I", b << 16 | a)
    open(sys.argv[2], "wb").write(png(stream))


if __name__ == "__main__":
    main()
