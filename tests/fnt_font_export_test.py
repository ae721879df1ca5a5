#!/usr/bin/python3
"""The programs users read glyphster-fnt's fonts with, for
fnt_font_export_test.cpp: one command each, its report on standard output.

  draw FONT SIZE CODEPOINT...   FreeType (through Pillow) draws each
  tables FONT PPEM              fontTools reads the tables and outlines
  modes FONT SIZE CODEPOINT...  FreeType draws each hinted in monochrome,
                                light and unhinted
  hinter FONT SIZE CODEPOINT... which hinter FreeType takes in monochrome:
                                "native" (the font's own) or "auto"
  fields FONT                   every field of every table, by its name
  pitch FONT PPEM               post's isFixedPitch and the advances
  cpal FONT                     the colour palette's entries 5 and 6
  cmap FONT                     every code point of the best cmap and its glyph
  names FONT                    every name record and head's fontRevision
"""
import io
import re
import sys


def draw(path, size, codes):
    """Each code point drawn in white on black at `size` pixels, pen at a
    known point. One line each: the code point, the advance, whether any
    pixel is grey, and the lit box from the pen with its pixels ("-" when
    nothing is lit)."""
    from PIL import Image, ImageFont, ImageDraw
    size = int(size)
    font = ImageFont.truetype(path, size)
    for cp in map(int, codes):
        ox, oy = 2 * size, 2 * size
        im = Image.new('L', (8 * size + 400, 4 * size), 0)
        ImageDraw.Draw(im).text((ox, oy), chr(cp), font=font, fill=255, anchor='ls')
        grey = any(0 < v < 255 for v in im.getdata())
        box = im.getbbox()
        if box is None:
            drawn = '-'
        else:
            bits = ''.join('1' if im.getpixel((x, y)) else '0' for y in range(box[1], box[3]) for x in range(box[0], box[2]))
            drawn = '%d %d %d %d %s' % (box[0] - ox, box[1] - oy, box[2] - box[0], box[3] - box[1], bits)
        print(cp, font.getlength(chr(cp)), 'grey' if grey else 'sharp', drawn)


def tables(path, ppem):
    """fontTools reads the font with its checksums checked and reports what
    the tables say; it also compiles the tables again from what it read,
    which recomputes every count, box and extreme: the same bytes when they
    were right. Each glyph's outline is checked for whole pixels, corner
    points only and a left side bearing at its xMin, and filled by the
    non-zero rule at every pixel centre, layer by layer for a colour font."""
    from fontTools.ttLib import TTFont
    ppem = int(ppem)
    data = open(path, 'rb').read()
    total = 0
    for i in range(0, len(data), 4):
        total = (total + int.from_bytes(data[i:i + 4].ljust(4, b'\0'), 'big')) & 0xffffffff
    print('file_sum %08x' % total)
    f = TTFont(path, checkChecksums=2, recalcTimestamp=False)
    again = io.BytesIO()
    TTFont(path, recalcTimestamp=False).save(again)
    g = TTFont(io.BytesIO(again.getvalue()))
    tables = sorted(t for t in f.keys() if t != 'GlyphOrder')
    print('tables', ' '.join(tables))
    for t in tables:
        if t in ('COLR', 'CPAL'):
            continue
        a, b = f.getTableData(t), g.getTableData(t)
        if t == 'head':
            a, b = a[:8] + a[12:], b[:8] + b[12:]
        if a != b:
            print('recompiled_differs', t)
    head, hhea, os2, name = f['head'], f['hhea'], f['OS/2'], f['name']
    unit = head.unitsPerEm // ppem
    print('em', head.unitsPerEm, 'is', ppem, 'x', unit)
    print('ascent', hhea.ascent / unit, 'descent', -hhea.descent / unit, 'gap', hhea.lineGap)
    print('os2', os2.version, os2.fsType, os2.sTypoAscender == hhea.ascent, os2.sTypoDescender == hhea.descent,
          os2.sTypoLineGap == hhea.lineGap, os2.usWinAscent == hhea.ascent, os2.usWinDescent == -hhea.descent)
    print('names', name.getDebugName(1), '|', name.getDebugName(6))
    print('cmap', ' '.join('%x' % c for c in sorted(f.getBestCmap())))
    print('glyph0', f.getGlyphOrder()[0])
    def lit(gname):
        glyph = f['glyf'][gname]
        if glyph.numberOfContours == 0:
            return []
        coords, ends, _ = glyph.getCoordinates(f['glyf'])
        contours, start = [], 0
        for e in ends:
            contours.append([tuple(p) for p in coords[start:e + 1]])
            start = e + 1
        for c in contours:
            n = len(c)
            for i in range(n):
                (ax, ay), (bx, by), (cx, cy) = c[i - 1], c[i], c[(i + 1) % n]
                if (bx - ax) * (cy - by) == (by - ay) * (cx - bx):
                    print('bad', gname, 'collinear point', (bx, by))
                if bx % unit or by % unit:
                    print('bad', gname, 'point off the pixel grid', (bx, by))
        # Contours that share an edge would be squares side by side, not a trace.
        edges = set()
        for c in contours:
            for (ax, ay), (bx, by) in zip(c, c[1:] + c[:1]):
                steps = max(abs(bx - ax), abs(by - ay)) // unit
                for i in range(steps):
                    p = (ax + (bx - ax) * i // steps, ay + (by - ay) * i // steps)
                    q = (ax + (bx - ax) * (i + 1) // steps, ay + (by - ay) * (i + 1) // steps)
                    e = (min(p, q), max(p, q))
                    if e in edges:
                        print('bad', gname, 'edge in two contours', e)
                    edges.add(e)
        if f['hmtx'][gname][1] != glyph.xMin:
            print('bad', gname, 'left side bearing', f['hmtx'][gname][1], 'xMin', glyph.xMin)
        out = []
        for py in range(glyph.yMax // unit - 1, glyph.yMin // unit - 1, -1):
            for px in range(glyph.xMin // unit, glyph.xMax // unit):
                x, y, wind = (px + 0.5) * unit, (py + 0.5) * unit, 0
                for c in contours:
                    for (ax, ay), (bx, by) in zip(c, c[1:] + c[:1]):
                        if ax == bx and (ay <= y) != (by <= y) and ax > x:
                            wind += 1 if by < ay else -1
                # Outer contours clockwise, holes counter-clockwise: 1 inside, 0 outside.
                if wind not in (0, 1):
                    print('bad', gname, 'winding', wind, 'at', px, py)
                if wind:
                    out.append('%d,%d' % (px, -py - 1))
        return out
    cmap = f.getBestCmap()
    for cp in sorted(cmap):
        print('ink %x' % cp, ' '.join(lit(cmap[cp]) + ['advance', str(f['hmtx'][cmap[cp]][0] // unit)]))
    if 'COLR' in f:
        colr, cpal = f['COLR'], f['CPAL']
        print('colr', colr.version, 'palettes', len(cpal.palettes), 'entries', cpal.numPaletteEntries)
        order = f.getGlyphOrder()
        for cp in sorted(cmap):
            for layer in colr.ColorLayers.get(cmap[cp], []):
                c = cpal.palettes[0][layer.colorID]
                print('layer %x %d' % (cp, layer.colorID), '%d %d %d %d' % (c.red, c.green, c.blue, c.alpha),
                      ' '.join(lit(layer.name)))


def modes(path, size, codes):
    """FreeType (through freetype-py, as programs call it) draws each code
    point at `size` pixels three ways: hinted in monochrome, light-hinted
    and unhinted in grey. One line each: the mode, the code point, the
    advance in pixels, whether any pixel is grey, and the lit box from the
    pen (x right, y down) with its pixels ("-" when nothing is lit)."""
    import freetype
    face = freetype.Face(path)
    face.set_pixel_sizes(0, int(size))
    ways = {
        "mono": freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO,
        "light": freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_LIGHT,
        "unhinted": freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_HINTING,
    }
    for way, flags in ways.items():
        for cp in map(int, codes):
            face.load_char(chr(cp), flags)
            g = face.glyph
            b = g.bitmap
            buf, pitch = b.buffer, b.pitch  # freetype-py copies the buffer at each use
            if b.pixel_mode == freetype.FT_PIXEL_MODE_MONO:
                at = lambda x, y: 255 if buf[y * pitch + x // 8] & (0x80 >> (x % 8)) else 0
            else:
                at = lambda x, y: buf[y * pitch + x]
            lit = [(x, y) for y in range(b.rows) for x in range(b.width) if at(x, y)]
            grey = any(0 < at(x, y) < 255 for y in range(b.rows) for x in range(b.width))
            if not lit:
                drawn = "-"
            else:
                x0, x1 = min(x for x, _ in lit), max(x for x, _ in lit) + 1
                y0, y1 = min(y for _, y in lit), max(y for _, y in lit) + 1
                bits = "".join("1" if at(x, y) else "0" for y in range(y0, y1) for x in range(x0, x1))
                drawn = "%d %d %d %d %s" % (g.bitmap_left + x0, y0 - g.bitmap_top, x1 - x0, y1 - y0, bits)
            print(way, cp, g.advance.x / 64, "grey" if grey else "sharp", drawn)


def hinter(path, size, codes):
    """Whether FreeType draws the glyphs at `size` in monochrome as with its
    TrueType interpreter (FT_LOAD_NO_AUTOHINT) or as with its auto-hinter
    (FT_LOAD_FORCE_AUTOHINT); at a size between the native multiples the
    two differ."""
    import freetype
    face = freetype.Face(path)
    face.set_pixel_sizes(0, int(size))

    def drawn(flags):
        shapes = []
        for cp in map(int, codes):
            face.load_char(chr(cp), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO | flags)
            b = face.glyph.bitmap
            shapes.append((face.glyph.bitmap_left, face.glyph.bitmap_top, b.width, b.rows, bytes(b.buffer)))
        return shapes
    default, native, auto = drawn(0), drawn(freetype.FT_LOAD_NO_AUTOHINT), drawn(freetype.FT_LOAD_FORCE_AUTOHINT)
    print("native" if default == native and native != auto else "auto" if default == auto else "neither")


# Each table's fields by the names fontTools reads them under (OpenType's,
# but for head's and hhea's tableVersion, hhea's ascent and descent, the
# EBDT metrics' capitalised bearings and advance).
FIELDS = {
    "head": "tableVersion fontRevision checkSumAdjustment magicNumber flags unitsPerEm created modified xMin yMin "
            "xMax yMax macStyle lowestRecPPEM fontDirectionHint indexToLocFormat glyphDataFormat",
    "hhea": "tableVersion ascent descent lineGap advanceWidthMax minLeftSideBearing minRightSideBearing xMaxExtent "
            "caretSlopeRise caretSlopeRun caretOffset reserved0 reserved1 reserved2 reserved3 metricDataFormat "
            "numberOfHMetrics",
    "maxp": "tableVersion numGlyphs maxPoints maxContours maxCompositePoints maxCompositeContours maxZones "
            "maxTwilightPoints maxStorage maxFunctionDefs maxInstructionDefs maxStackElements "
            "maxSizeOfInstructions maxComponentElements maxComponentDepth",
    "OS/2": "version xAvgCharWidth usWeightClass usWidthClass fsType ySubscriptXSize ySubscriptYSize "
            "ySubscriptXOffset ySubscriptYOffset ySuperscriptXSize ySuperscriptYSize ySuperscriptXOffset "
            "ySuperscriptYOffset yStrikeoutSize yStrikeoutPosition sFamilyClass ulUnicodeRange1 ulUnicodeRange2 "
            "ulUnicodeRange3 ulUnicodeRange4 achVendID fsSelection usFirstCharIndex usLastCharIndex sTypoAscender "
            "sTypoDescender sTypoLineGap usWinAscent usWinDescent ulCodePageRange1 ulCodePageRange2 sxHeight "
            "sCapHeight usDefaultChar usBreakChar usMaxContext",
    "post": "formatType italicAngle underlinePosition underlineThickness isFixedPitch minMemType42 maxMemType42 "
            "minMemType1 maxMemType1",
    "CPAL": "version numPaletteEntries",
}
PANOSE = ("bFamilyType bSerifStyle bWeight bProportion bContrast bStrokeVariation bArmStyle bLetterForm "
          "bMidline bXHeight")
LINE = ("ascender descender widthMax caretSlopeNumerator caretSlopeDenominator caretOffset minOriginSB "
        "minAdvanceSB maxBeforeBL minAfterBL pad1 pad2")
STRIKE = "colorRef startGlyphIndex endGlyphIndex ppemX ppemY bitDepth flags"


def fields(path):
    """One line a field: TABLE.FIELD VALUE, arrays and records by index or
    glyph name."""
    from fontTools.ttLib import TTFont
    f = TTFont(path, recalcTimestamp=False, recalcBBoxes=False)
    out = lambda key, value: print(key, value)
    for tag, names in FIELDS.items():
        if tag in f:
            for name in names.split():
                if hasattr(f[tag], name):  # maxp 0.5 has numGlyphs alone
                    out(f"{tag}.{name}", getattr(f[tag], name))
    if "OS/2" in f:
        for name in PANOSE.split():
            out(f"OS/2.panose.{name}", getattr(f["OS/2"].panose, name))
    for i, r in enumerate(f["name"].names):
        out(f"name.nameRecord[{i}]", f"{r.platformID} {r.platEncID} {r.langID} {r.nameID} {r.toUnicode()}")
    for i, t in enumerate(f["cmap"].tables):
        out(f"cmap.encodingRecords[{i}]", f"{t.platformID} {t.platEncID} format {t.format} language {t.language} "
            + " ".join(f"{cp:x}:{name}" for cp, name in sorted(t.cmap.items())))
    out("post.glyphNames", " ".join(f.getGlyphOrder()))
    for name in f.getGlyphOrder():
        advance, lsb = f["hmtx"][name]
        out(f"hmtx.{name}", f"advanceWidth {advance} lsb {lsb}")
    if "glyf" in f:
        for name in f.getGlyphOrder():
            g = f["glyf"][name]
            if g.numberOfContours == 0:
                out(f"glyf.{name}", "numberOfContours 0")
                continue
            out(f"glyf.{name}", f"numberOfContours {g.numberOfContours} xMin {g.xMin} yMin {g.yMin} xMax {g.xMax} "
                f"yMax {g.yMax} endPtsOfContours {g.endPtsOfContours} instructions {len(g.program.getBytecode())}")
    if "gasp" in f:
        out("gasp.version", f["gasp"].version)
        for ppem, behaviour in sorted(f["gasp"].gaspRange.items()):
            out(f"gasp.gaspRanges[{ppem}]", behaviour)
    if "prep" in f:
        out("prep.instructions", " ".join(re.sub(r"\s*/\*.*\*/", "", line) for line in f["prep"].program.getAssembly()))
    if "COLR" in f:
        out("COLR.version", f["COLR"].version)
        for base, layers in sorted(f["COLR"].ColorLayers.items()):
            out(f"COLR.{base}", " ".join(f"{l.name}:{l.colorID}" for l in layers))
    if "CPAL" in f:
        out("CPAL.numPalettes", len(f["CPAL"].palettes))
        for i in (0, 1, 2, 255):
            c = f["CPAL"].palettes[0][i]
            out(f"CPAL.colorRecords[{i}]", f"{c.blue} {c.green} {c.red} {c.alpha}")
    if "EBLC" in f:
        strikes = f["EBLC"].strikes
        out("EBLC.version", f["EBLC"].version)
        out("EBLC.numSizes", len(strikes))
        size = strikes[0].bitmapSizeTable
        for name in STRIKE.split():
            out(f"EBLC.bitmapSize.{name}", getattr(size, name))
        for side in ("hori", "vert"):
            for name in LINE.split():
                out(f"EBLC.bitmapSize.{side}.{name}", getattr(getattr(size, side), name))
        for i, sub in enumerate(strikes[0].indexSubTables):
            out(f"EBLC.indexSubTable[{i}]", f"{sub.firstGlyphIndex} {sub.lastGlyphIndex} indexFormat {sub.indexFormat} "
                f"imageFormat {sub.imageFormat} imageDataOffset {sub.imageDataOffset} " + " ".join(sub.names))
        out("EBDT.version", f["EBDT"].version)
        for name, g in sorted(f["EBDT"].strikeData[0].items()):
            m = g.metrics
            out(f"EBDT.{name}", f"height {m.height} width {m.width} bearingX {m.BearingX} bearingY {m.BearingY} "
                f"advance {m.Advance} imageData {g.imageData.hex()}")


def pitch(path, ppem):
    from fontTools.ttLib import TTFont
    f = TTFont(path)
    unit = f['head'].unitsPerEm // int(ppem)
    print(f['post'].isFixedPitch, sorted({a // unit for a, _ in f['hmtx'].metrics.values()}))


def cpal(path):
    from fontTools.ttLib import TTFont
    p = TTFont(path)['CPAL'].palettes[0]
    print(*(tuple(p[i])[:3] for i in (5, 6)))


def cmap(path):
    """One line a code point: the code point and its glyph's name; then
    the number of glyphs."""
    from fontTools.ttLib import TTFont
    f = TTFont(path)
    for cp, name in sorted(f.getBestCmap().items()):
        print(cp, name)
    print('glyphs', len(f.getGlyphOrder()))


def names(path):
    """One line a name record of Windows' Unicode encoding: its ID and its
    text; then head's fontRevision."""
    from fontTools.ttLib import TTFont
    f = TTFont(path)
    for r in f['name'].names:
        if r.platformID == 3 and r.platEncID == 1:
            print(r.nameID, r.toUnicode())
    print('revision', '%.3f' % f['head'].fontRevision)


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command in ("draw", "modes", "hinter"):
        {"draw": draw, "modes": modes, "hinter": hinter}[command](args[0], args[1], args[2:])
    else:
        {"tables": tables, "fields": fields, "pitch": pitch, "cpal": cpal, "cmap": cmap,
         "names": names}[command](*args)
