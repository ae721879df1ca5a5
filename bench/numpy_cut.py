#!/usr/bin/env python3
"""`glyphster-fnt cut` as a short numpy script: the reference the cut
benchmark is compared with, writing the same font file byte for byte.

Usage: numpy_cut.py PICTURE.pcx OUT.fnt BAND...    (BAND: Y:H:CHARS)

Pillow decodes the picture; in each band the columns holding ink are
any(axis=0) over the band's rows, and diff of that row gives where each
run of ink columns starts and ends.
"""
import sys

import numpy as np
from PIL import Image


def main():
    picture, out, bands = sys.argv[1], sys.argv[2], sys.argv[3:]
    Image.MAX_IMAGE_PIXELS = None  # the sheets are large on purpose
    image = Image.open(picture)
    pixels = np.asarray(image)
    records = [b"\0\0"] * 256
    for band in bands:
        y, h, chars = band.split(":", 2)
        y, h = int(y), int(h)
        rows = pixels[y:y + h]
        ink = rows.any(axis=0).astype(np.int8)
        edges = np.diff(np.concatenate(([0], ink, [0])))
        starts, ends = np.flatnonzero(edges == 1), np.flatnonzero(edges == -1)
        codes = chars.encode("cp437")
        if len(codes) != len(starts):
            sys.exit("band %s: %d runs of ink but %d characters" % (band, len(starts), len(codes)))
        for code, first, end in zip(codes, starts, ends):
            records[code] = bytes([end - first, h]) + rows[:, first:end].tobytes()
    palette = bytes(c >> 2 for c in (image.getpalette() + [0] * 768)[:768])
    with open(out, "wb") as f:
        f.write(b"GSX" + palette + b"".join(records))


if __name__ == "__main__":
    main()
