#!/usr/bin/env python3
"""Draws the example alphabet picture and the script that cuts it.

Usage: make_alphabet.py GLYPHS.txt OUT.pcx OUT.script [OUT.png [GRID.png]]

Every printable ASCII character of the glyph source (the UI font's own
grids) is drawn three times its size, in a warm colour ramp, on colour 0,
left to right in lines. The picture is written as PCX and, when OUT.png is
given, as the same indexed PNG, colour 0 transparent as paint programs
show a background. Then the script: for each character, the mouse puts
the box's left side just before it and F8 cuts it with its own width; a
character whose ink has a gap in it (such as '"') is cut with F7 and a box
sized to it, and so is the blank space. At the end F4 saves alphabet.fnt.
GRID.png holds the same characters as a sheet of fixed cells: 16 x 16
pixels, 16 to a row from the top-left corner, each glyph in its cell's
top-left corner, in a picture as wide as the PCX (so wider than the cells).
"""
import struct
import sys
import zlib

SCALE = 3
GAP = 4          # blank columns between characters, so F8 stops between them
LINE_GAP = 5     # blank rows between lines
MARGIN = 4
WIDTH = 320
RIGHT_LIMIT = 300  # keeps every box inside the mouse window
ROWS = 5 * SCALE
RAMP = 32        # first colour of the ramp, one colour per pixel row


def read_grids(path):
    grids = {}
    lines = open(path, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        words = lines[i].split()
        if words and words[0] == "char":
            code = int(words[1], 0)
            grids[code] = [row.strip() for row in lines[i + 1:i + 6]]
            i += 6
        else:
            i += 1
    return grids


def trimmed(grid):
    """The grid without blank columns at its sides (the space stays as is)."""
    cols = [c for c in range(len(grid[0])) if any(r[c] == "#" for r in grid)]
    if not cols:
        return grid
    return [r[cols[0]:cols[-1] + 1] for r in grid]


def contiguous(grid):
    return all(any(r[c] == "#" for r in grid) for c in range(len(grid[0])))


def layout(grids):
    placed, x, y = [], MARGIN, MARGIN
    for code in range(32, 127):
        g = trimmed(grids[code])
        w = len(g[0]) * SCALE
        if x + w > RIGHT_LIMIT:
            x, y = MARGIN, y + ROWS + LINE_GAP
        placed.append((code, g, x, y, w))
        x += w + GAP
    return placed, y + ROWS + MARGIN


def picture(placed, height):
    pixels = bytearray(WIDTH * height)
    for code, g, x0, y0, _ in placed:
        for r, row in enumerate(g):
            for c, cell in enumerate(row):
                if cell != "#":
                    continue
                for dy in range(SCALE):
                    for dx in range(SCALE):
                        yy = y0 + r * SCALE + dy
                        pixels[yy * WIDTH + x0 + c * SCALE + dx] = RAMP + r * SCALE + dy
    return pixels


CELL = 16
CELLS_A_ROW = 16


def grid_picture(placed):
    """The characters in cells of CELL x CELL, CELLS_A_ROW to a row."""
    height = (len(placed) + CELLS_A_ROW - 1) // CELLS_A_ROW * CELL
    cells = []
    for i, (code, g, _, _, w) in enumerate(placed):
        cells.append((code, g, i % CELLS_A_ROW * CELL, i // CELLS_A_ROW * CELL, w))
    return picture(cells, height), height


def palette():
    pal = bytearray(768)
    for i in range(ROWS):
        t = i / (ROWS - 1)
        rgb = (255 - int(20 * t), int(225 - 165 * t), int(90 - 50 * t))
        pal[3 * (RAMP + i):3 * (RAMP + i) + 3] = bytes(rgb)
    pal[765:768] = b"\xff\xff\xff"
    return pal


def pcx(pixels, width, height, pal):
    stride = width + (width & 1)
    header = struct.pack("<BBBBHHHHHH48sBBHHHH54s", 10, 5, 1, 8, 0, 0, width - 1, height - 1,
                         72, 72, bytes(48), 0, 1, stride, 1, 0, 0, bytes(54))
    out = bytearray(header)
    for y in range(height):
        line = pixels[y * width:(y + 1) * width] + bytes(stride - width)
        i = 0
        while i < len(line):
            run = 1
            while i + run < len(line) and line[i + run] == line[i] and run < 63:
                run += 1
            if run > 1 or line[i] >= 0xC0:
                out += bytes((0xC0 | run, line[i]))
            else:
                out.append(line[i])
            i += run
    out += b"\x0c" + pal
    return bytes(out)


def png(width, height, rows, colour_type, plte=b"", trns=b""):
    """A PNG of 8-bit samples: `rows` holds each row's bytes, top first."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if plte:
        out += chunk(b"PLTE", plte)
    if trns:
        out += chunk(b"tRNS", trns)
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def script(placed):
    out = ["# Cuts every character of alphabet.pcx into alphabet.fnt.",
           "# Run in the folder that holds alphabet.pcx:",
           "#   glyphster --headless --script cut-alphabet.script",
           "key F2", "type alphabet", "key Enter",
           "# Box inner height 15, the height of the characters.",
           "key Up"]
    length = 18  # the box's length at start-up, outline included
    for code, g, x, y, w in placed:
        ch = chr(code)
        typed = "key Space" if ch == " " else "type " + ch
        if code != 32 and contiguous(g):
            out += ["# %s" % ch if ch != "#" else "# hash", "mouse %d %d" % (x - 1, y - 1), "key F8", typed, "key Enter"]
        else:
            want = w + 2
            if want != length:
                out.append("key %s %d" % ("Right" if want > length else "Left", abs(want - length)))
                length = want
            out += ["# %s, cut by hand" % ("space" if ch == " " else ch), "mouse %d %d" % (x - 1, y - 1), "key F7",
                    typed, "key Enter"]
    out += ["key F4", "type y", "type alphabet", "key Enter", "key Esc"]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) not in (4, 5, 6):
        sys.exit("usage: make_alphabet.py GLYPHS.txt OUT.pcx OUT.script [OUT.png [GRID.png]]")
    placed, height = layout(read_grids(sys.argv[1]))
    pixels = picture(placed, height)
    with open(sys.argv[2], "wb") as f:
        f.write(pcx(pixels, WIDTH, height, palette()))
    if len(sys.argv) >= 5:
        rows = [bytes(pixels[y * WIDTH:(y + 1) * WIDTH]) for y in range(height)]
        with open(sys.argv[4], "wb") as f:
            f.write(png(WIDTH, height, rows, 3, bytes(palette()), b"\0"))
    if len(sys.argv) == 6:
        grid, grid_height = grid_picture(placed)
        rows = [bytes(grid[y * WIDTH:(y + 1) * WIDTH]) for y in range(grid_height)]
        with open(sys.argv[5], "wb") as f:
            f.write(png(WIDTH, grid_height, rows, 3, bytes(palette()), b"\0"))
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write(script(placed))


if __name__ == "__main__":
    main()
