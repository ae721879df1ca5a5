#!/usr/bin/env python3
"""The preview sheet of `glyphster-fnt export --format png` drawn by a short
Pillow script: the reference the PNG export benchmark is compared with. It
draws the very same pixels (the benchmark checks that) and saves them as
Pillow saves a PNG by default.

Usage: pillow_sheet.py FONT.fnt BUILTIN_CHARSETS.cpp OUT.png [SCALE]

The labels are lettered in the editor's built-in 8-row character set, read
from the C++ file the build generates; each glyph is an indexed picture in
the font's palette, scaled up with nearest-neighbour resizing and pasted.
"""
import re
import sys

from PIL import Image

PER_ROW, MARGIN, LABEL_TOP, LABEL_ROWS, LABEL_GAP = 16, 6, 2, 5, 3
BACKGROUND, INK = (48, 48, 48), (224, 224, 224)


def charset(path):
    text = open(path).read()
    body = text[text.index("BuiltinCharset8[256 * 8] = {"):]
    body = body[:body.index("};")]
    body = re.sub(r"//[^\n]*", "", body.split("{", 1)[1])
    return [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]+", body)]


def main():
    font, charset_cpp, out = sys.argv[1:4]
    scale = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    bits = charset(charset_cpp)
    data = open(font, "rb").read()
    widen = lambda v: (v & 63) << 2 | (v & 63) >> 4
    palette = [widen(v) for v in data[3:771]]
    glyphs, at = [], 771
    for code in range(256):
        w, h = data[at], data[at + 1]
        if w:
            glyphs.append((code, w, h, data[at + 2:at + 2 + w * h]))
        at += 2 + w * h

    def span(ch):
        cols = [b for r in range(8) for b in range(8) if bits[ch * 8 + r] & (0x80 >> b)]
        return (min(cols), max(cols)) if cols else (8, -1)

    def label(code):
        return "%d %c" % (code, code) if 32 < code < 127 else "%d" % code

    def label_width(text):
        return sum(3 if span(ord(c))[1] < 0 else span(ord(c))[1] - span(ord(c))[0] + 2 for c in text)

    cell_w = max([1] + [max(w * scale, label_width(label(c))) for c, w, h, _ in glyphs])
    glyph_h = max([0] + [h * scale for _, _, h, _ in glyphs])
    cell_h = LABEL_ROWS + LABEL_GAP + glyph_h
    columns, rows = min(PER_ROW, len(glyphs)), (len(glyphs) + PER_ROW - 1) // PER_ROW
    sheet = Image.new("RGB", (MARGIN + columns * (cell_w + MARGIN), MARGIN + rows * (cell_h + MARGIN)), BACKGROUND)
    pixels = sheet.load()
    for i, (code, w, h, px) in enumerate(glyphs):
        cx = MARGIN + (i % PER_ROW) * (cell_w + MARGIN)
        cy = MARGIN + (i // PER_ROW) * (cell_h + MARGIN)
        x = cx
        for ch in label(code):
            first, last = span(ord(ch))
            if last < 0:
                x += 3
                continue
            for r in range(LABEL_ROWS):
                for b in range(first, last + 1):
                    if bits[ord(ch) * 8 + LABEL_TOP + r] & (0x80 >> b):
                        pixels[x + b - first, cy + r] = INK
            x += last - first + 2
        if h:
            glyph = Image.frombytes("P", (w, h), px)
            glyph.putpalette(palette)
            glyph = glyph.resize((w * scale, h * scale), Image.NEAREST).convert("RGB")
            sheet.paste(glyph, (cx, cy + LABEL_ROWS + LABEL_GAP))
    sheet.save(out)


if __name__ == "__main__":
    main()
