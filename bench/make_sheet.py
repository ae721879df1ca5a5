#!/usr/bin/env python3
"""Makes a glyph sheet for the cut benchmarks and prints its bands.

Usage: make_sheet.py WIDTH HEIGHT OUT.pcx

The sheet is cut into bands of 120 rows, one band in every 128 rows; each
band holds 7 glyphs spread across the whole width, each a block of varied
colours up to 100 columns wide with blank columns inside its box. Between
the bands every pixel is colour 0 but for a stray pixel that a band never
covers. Prints the bands as glyphster-fnt cut takes them, one a line.
"""
import sys

import numpy as np
from PIL import Image

BAND_ROWS, BAND_EVERY, PER_BAND = 120, 128, 7


def main():
    width, height, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    sheet = np.zeros((height, width), dtype=np.uint8)
    # Characters a command line takes without quoting; not 127, which
    # Python's code page 437 takes for the control character DEL.
    codes = iter(c for c in range(33, 255) if chr(c) not in "\"'\\`" and c != 127)
    bands = []
    for n, top in enumerate(range(0, height - BAND_ROWS + 1, BAND_EVERY)):
        chars = []
        step = width // PER_BAND
        for i in range(PER_BAND):
            code = next(codes, None)
            if code is None:
                break
            w = min(100, step - 2, 8 + (n * 13 + i * 29) % 93)
            left = i * step + (n * 7 + i * 3) % max(1, step - w)
            box = ((np.arange(BAND_ROWS)[:, None] * 5 + np.arange(w)[None, :] * 3 + code) % 255 + 1)
            box[(np.arange(BAND_ROWS) + i) % 3 == 0, :] = 0      # blank rows inside the glyph
            box[:, 0] = 1                                          # ink in every column
            box[0, :] = 2
            sheet[top:top + BAND_ROWS, left:left + w] = box.astype(np.uint8)
            chars.append(bytes([code]).decode("cp437"))
        if not chars:
            break
        if top + BAND_ROWS + 8 < height:
            sheet[top + BAND_ROWS + 4, (n * 977) % width] = 9     # outside every band
        bands.append("%d:%d:%s" % (top, BAND_ROWS, "".join(chars)))
    image = Image.fromarray(sheet, "P")
    image.putpalette([(i * 37 + c * 80) % 256 for i in range(256) for c in range(3)])
    image.save(out, format="PCX")
    print("\n".join(bands))


if __name__ == "__main__":
    main()
