#!/usr/bin/env python3
"""A font as its own readers see it: for every character a line of its code
point, its advance and its ink pixels as x,y from its origin, y up from the
baseline (x,y,rrggbb where the font has colours), in code point order.

    font_ink.py freetype FONT [SIZE]   any font FreeType reads (BDF, PCF,
                                       gzipped PCF, OTB, TrueType): a strike
                                       of SIZE pixels, or the outlines drawn at
                                       SIZE pixels, monochrome, hinted for a
                                       screen; no SIZE: the only strike
    font_ink.py psf FONT               a PSF1 or PSF2 console font: the Unicode
                                       table as psfxtable extracts it, the
                                       bitmaps as the console reads them; y is
                                       down from the top row (PSF has no
                                       baseline), negated
    font_ink.py bmfont DESCRIPTOR      an AngelCode BMFont text descriptor, its
                                       pages read by Pillow
"""
import gzip
import os
import struct
import subprocess
import sys
import tempfile


def freetype_ink(path, size):
    import freetype
    face = freetype.Face(path)
    face.select_charmap(freetype.FT_ENCODING_UNICODE)
    flags = freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO | freetype.FT_LOAD_MONOCHROME
    strike = None
    for i, s in enumerate(face.available_sizes):
        if (size is None and len(face.available_sizes) == 1) or (size is not None and (s.y_ppem + 32) >> 6 == size):
            strike = i
    if strike is not None:
        face.select_size(strike)
    else:
        face.set_pixel_sizes(0, size)
        flags |= freetype.FT_LOAD_NO_BITMAP
    out = {}
    cp, gid = face.get_first_char()
    while gid:
        face.load_glyph(gid, flags)
        slot = face.glyph
        bm = slot.bitmap
        ink = []
        for r in range(bm.rows):
            row = bm.buffer[r * bm.pitch:(r + 1) * bm.pitch]
            for c in range(bm.width):
                if row[c // 8] & (0x80 >> (c % 8)):
                    ink.append([slot.bitmap_left + c, slot.bitmap_top - r])
        out[cp] = [(slot.advance.x + 32) >> 6, sorted(ink)]
        cp, gid = face.get_next_char(cp, gid)
    return out


def psf_ink(path):
    data = open(path, 'rb').read()
    if data[:2] == b'\x1f\x8b':
        data = gzip.decompress(data)
    if data[:2] == b'\x36\x04':
        mode, height = data[2], data[3]
        count, width, header = (512 if mode & 1 else 256), 8, 4
    else:
        header, _flags, count, _size, height, width = struct.unpack('<6I', data[8:32])
    row = (width + 7) // 8
    with tempfile.TemporaryDirectory() as tmp:
        plain = os.path.join(tmp, 'font.psf')
        table = os.path.join(tmp, 'table.txt')
        open(plain, 'wb').write(data)
        subprocess.run(['psfxtable', '-i', plain, '-ot', table], check=True)
        lines = open(table).read().splitlines()
    out = {}
    for line in lines:
        if not line or line.startswith('#'):
            continue
        position, _, chars = line.partition('\t')
        g = int(position, 16)
        glyph = data[header + g * row * height:header + (g + 1) * row * height]
        ink = sorted([c, -r] for r in range(height) for c in range(width)
                     if glyph[r * row + c // 8] & (0x80 >> (c % 8)))
        for ch in chars.split():
            if ch.startswith('U+') and ',' not in ch:
                out[int(ch[2:], 16)] = [width, ink]
    return out


def bmfont_ink(path):
    from PIL import Image
    folder = os.path.dirname(path)
    pages, chars, base = {}, [], 0

    def fields(line):
        out = {}
        for part in line.split()[1:]:
            k, _, v = part.partition('=')
            out[k] = v.strip('"')
        return out

    for line in open(path, encoding='utf-8'):
        tag = line.split(' ', 1)[0]
        f = fields(line)
        if tag == 'common':
            base = int(f['base'])
        elif tag == 'page':
            pages[int(f['id'])] = Image.open(os.path.join(folder, f['file'])).convert('RGBA')
        elif tag == 'char':
            chars.append({k: int(v) for k, v in f.items()})
    out = {}
    for c in chars:
        page = pages[c.get('page', 0)]
        ink = []
        for r in range(c['height']):
            for col in range(c['width']):
                px = page.getpixel((c['x'] + col, c['y'] + r))
                if px[3]:
                    ink.append([c['xoffset'] + col, base - c['yoffset'] - r, '%02x%02x%02x' % px[:3]])
        out[c['id']] = [c['xadvance'], sorted(ink)]
    return out


def main():
    kind, path = sys.argv[1], sys.argv[2]
    size = int(sys.argv[3]) if len(sys.argv) > 3 else None
    ink = {'freetype': lambda: freetype_ink(path, size), 'psf': lambda: psf_ink(path),
           'bmfont': lambda: bmfont_ink(path)}[kind]()
    for cp, (advance, pixels) in sorted(ink.items()):
        print(cp, advance, *(','.join(str(v) for v in p) for p in pixels))


if __name__ == '__main__':
    main()
