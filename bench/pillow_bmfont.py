#!/usr/bin/env python3
"""The BMFont page of `glyphster-fnt export --format bmfont` and the picture of
`glyphster-fnt render` made by a short Pillow script: the references the
export benchmarks are compared with. It makes the very same pixels (the
benchmark checks that) and saves them as Pillow saves a PNG by default.

Usage: pillow_bmfont.py page FONT.fnt OUT.png
       pillow_bmfont.py render FONT.fnt TEXT OUT.png

The page: every glyph but slot 0 in code order on shelves, one free pixel
between glyphs, on the narrowest page of a power-of-two width (64 at least)
no taller than wide, its height a power of two; colour 0 transparent. The
render: TEXT (code page 437 characters) on one line, each glyph at its
width plus one column, all standing on the baseline, the line as high as
the tallest glyph; the same colours.
"""
import sys

from PIL import Image


def read_font(path):
    data = open(path, "rb").read()
    widen = lambda v: (v & 63) << 2 | (v & 63) >> 4
    palette = [widen(v) for v in data[3:771]]
    glyphs, at = {}, 771
    for code in range(256):
        w, h = data[at], data[at + 1]
        if w:
            glyphs[code] = (w, h, data[at + 2:at + 2 + w * h])
        at += 2 + w * h
    return palette, glyphs


def rgba(palette, w, h, px):
    """A glyph as an RGBA picture: colour 0 transparent black."""
    glyph = Image.frombytes("P", (w, h), px)
    glyph.putpalette([0, 0, 0] + palette[3:])
    glyph.info["transparency"] = 0
    return glyph.convert("RGBA")


def page(palette, glyphs):
    placed = [(c,) + glyphs[c] for c in sorted(glyphs) if c != 0]
    max_w = max([1] + [w for _, w, _, _ in placed])

    def pack(page_w):
        spots, x, y, shelf = [], 0, 0, 0
        for code, w, h, _ in placed:
            if h == 0:
                continue
            if x + w > page_w:
                x, y, shelf = 0, y + shelf + 1, 0
            spots.append((code, x, y))
            x += w + 1
            shelf = max(shelf, h)
        return spots, y + shelf

    page_w = 64
    while page_w < max_w:
        page_w *= 2
    spots, used = pack(page_w)
    while used > page_w:
        page_w *= 2
        spots, used = pack(page_w)
    page_h = 1
    while page_h < used:
        page_h *= 2
    sheet = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    for code, x, y in spots:
        w, h, px = glyphs[code]
        sheet.paste(rgba(palette, w, h, px), (x, y))
    return sheet


def render(palette, glyphs, text):
    codes = list(text.encode("cp437"))
    line = max(h for c, (w, h, _) in glyphs.items() if c != 0 and h)
    width = sum(glyphs[c][0] + 1 for c in codes) - 1
    picture = Image.new("RGBA", (width, line), (0, 0, 0, 0))
    x = 0
    for c in codes:
        w, h, px = glyphs[c]
        if h:
            picture.paste(rgba(palette, w, h, px), (x, line - h))
        x += w + 1
    return picture


def main():
    palette, glyphs = read_font(sys.argv[2])
    if sys.argv[1] == "page":
        page(palette, glyphs).save(sys.argv[3])
    else:
        render(palette, glyphs, sys.argv[3]).save(sys.argv[4])


if __name__ == "__main__":
    main()
