#!/usr/bin/python3
"""Draws the program's icon from its pixel source at every size of the
hicolor theme: OUTDIR/SIZExSIZE/apps/NAME.png, each source pixel a square of
whole pixels, so that the icon stays sharp.

usage: make_icons.py SOURCE OUTDIR NAME SIZE...
"""
import os
import sys

from PIL import Image


def read_source(path):
    colours = {".": (0, 0, 0, 0)}
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            if len(parts) == 2 and len(parts[0]) == 1 and parts[1].startswith("#") and not rows:
                h = parts[1][1:]
                if len(h) != 6:
                    sys.exit(f"{path}:{n}: colour {parts[1]} is not #rrggbb")
                colours[parts[0]] = (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), 255)
                continue
            for c in line:
                if c not in colours:
                    sys.exit(f"{path}:{n}: '{c}' is no colour of the source")
            rows.append(line)
    if not rows or any(len(r) != len(rows) for r in rows):
        sys.exit(f"{path}: the pixels must be a square")
    return colours, rows


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__.strip())
    source, outdir, name = sys.argv[1:4]
    colours, rows = read_source(source)
    side = len(rows)
    image = Image.new("RGBA", (side, side))
    image.putdata([colours[c] for r in rows for c in r])
    for size in map(int, sys.argv[4:]):
        if size % side:
            sys.exit(f"{size} is not a whole multiple of the source's {side} pixels")
        folder = os.path.join(outdir, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        image.resize((size, size), Image.NEAREST).save(os.path.join(folder, name + ".png"))


if __name__ == "__main__":
    main()
