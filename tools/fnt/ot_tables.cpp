// One serialiser per OpenType table: each field in the order the format
// gives, most significant byte first.
#include "tools/fnt/ot_tables.h"

#include <cstdlib>

namespace fnt::ot {

namespace {

using core::sfnt::Writer;

// The cast turns a negative value into a large unsigned one, so the mask keeps just its low byte:
// -3 goes out as 0xFD, its two's complement form.
void I8(Writer* w, std::int8_t v) { w->U8(static_cast<unsigned>(v) & 0xff); }

// searchRange, entrySelector and rangeShift of `n` items of `size` bytes.
struct Search {
  unsigned range, selector, shift;
};
// Finds the largest power of two not above n, which a reader's binary search over the items starts
// from. With n = 5 and size = 2 power ends at 4 and log2 at 2, giving 8, 2 and 10 - 8 = 2. It
// needs n of at least 1, since for 0 power stays 1 and the subtraction would wrap.
Search SearchFields(unsigned n, unsigned size) {
  unsigned power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  return {power * size, log2, n * size - power * size};
}

// Writes exactly 12 bytes, padding included. The Eblc serialiser counts on this twice over in its
// fixed 48 bytes for the BitmapSize.
void Serialise(Writer* w, const SbitLineMetrics& m) {
  I8(w, m.ascender), I8(w, m.descender);
  w->U8(m.widthMax);
  I8(w, m.caretSlopeNumerator), I8(w, m.caretSlopeDenominator), I8(w, m.caretOffset);
  I8(w, m.minOriginSB), I8(w, m.minAdvanceSB), I8(w, m.maxBeforeBL), I8(w, m.minAfterBL);
  I8(w, m.pad1), I8(w, m.pad2);
}

// TrueType's point flags.
constexpr unsigned kOnCurve = 1, kXShort = 2, kYShort = 4, kRepeat = 8, kXSame = 16, kYSame = 32;

// Flags, x and y coordinates go out as three separate runs, so they are gathered apart in one pass
// over the points and joined at the end. A glyph without contours gives no bytes at all, not even
// a header, which is how loca marks an empty glyph.
std::string Serialise(const SimpleGlyph& g) {
  if (g.numberOfContours == 0) return "";
  Writer w;
  w.I16(g.numberOfContours);
  w.I16(g.xMin), w.I16(g.yMin), w.I16(g.xMax), w.I16(g.yMax);
  for (std::uint16_t e : g.endPtsOfContours) w.U16(e);
  w.U16(static_cast<unsigned>(g.instructions.size()));
  for (std::uint8_t i : g.instructions) w.U8(i);
  std::vector<unsigned> flags;
  Writer xs, ys;
  // The `same` bit has two meanings. For a delta of 0 it stands alone and no byte follows; beside
  // the short bit it gives the sign of a one-byte magnitude. So +5 sets both bits and writes 5, -5
  // sets only the short bit and writes 5, and 300 sets neither and writes two signed bytes.
  auto coordinate = [](Writer* out, int delta, unsigned shortf, unsigned same, unsigned* flag) {
    if (delta == 0) {
      *flag |= same;
    } else if (delta > -256 && delta < 256) {
      *flag |= shortf | (delta > 0 ? same : 0);
      out->U8(static_cast<unsigned>(std::abs(delta)));
    } else {
      out->I16(delta);
    }
  };
  // Coordinates are stored as steps from the previous point, the first from the origin, so the
  // order of the points matters and both values must move on after each one.
  int px = 0, py = 0;
  for (const GlyphPoint& p : g.points) {
    unsigned flag = p.onCurve ? kOnCurve : 0;
    coordinate(&xs, p.x - px, kXShort, kXSame, &flag);
    coordinate(&ys, p.y - py, kYShort, kYSame, &flag);
    flags.push_back(flag);
    px = p.x, py = p.y;
  }
  // Equal neighbouring flags collapse into one flag with the repeat bit and a count of further
  // copies. Four alike become the flag and 3. The count is one byte, hence the limit of 256 a run:
  // 300 alike become runs of 256 and 44.
  for (std::size_t i = 0; i < flags.size();) {
    std::size_t run = 1;
    while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256) ++run;
    if (run > 1) {
      w.U8(flags[i] | kRepeat);
      w.U8(static_cast<unsigned>(run - 1));
    } else {
      w.U8(flags[i]);
    }
    i += run;
  }
  w.bytes += xs.bytes + ys.bytes;
  // Padding belongs to the glyph's bytes, so the Glyf serialiser, which takes its offsets from the
  // accumulated size, starts the next glyph after it.
  w.Pad4();
  return w.bytes;
}

}  // namespace

std::string Serialise(const Head& t) {
  Writer w;
  w.U16(t.majorVersion), w.U16(t.minorVersion);
  w.U32(t.fontRevision);
  w.U32(t.checksumAdjustment);
  w.U32(t.magicNumber);
  w.U16(t.flags);
  w.U16(t.unitsPerEm);
  w.I64(t.created), w.I64(t.modified);
  w.I16(t.xMin), w.I16(t.yMin), w.I16(t.xMax), w.I16(t.yMax);
  w.U16(t.macStyle);
  w.U16(t.lowestRecPPEM);
  w.I16(t.fontDirectionHint);
  // Must be 1 when the font carries the loca built here, as that one has 32-bit offsets; the
  // struct's default of 0 means 16-bit ones.
  w.I16(t.indexToLocFormat);
  w.I16(t.glyphDataFormat);
  return w.bytes;
}

std::string Serialise(const Hhea& t) {
  Writer w;
  w.U16(t.majorVersion), w.U16(t.minorVersion);
  w.I16(t.ascender), w.I16(t.descender), w.I16(t.lineGap);
  w.U16(t.advanceWidthMax);
  w.I16(t.minLeftSideBearing), w.I16(t.minRightSideBearing), w.I16(t.xMaxExtent);
  w.I16(t.caretSlopeRise), w.I16(t.caretSlopeRun), w.I16(t.caretOffset);
  for (std::int16_t r : t.reserved) w.I16(r);
  w.I16(t.metricDataFormat);
  w.U16(t.numberOfHMetrics);
  return w.bytes;
}

std::string Serialise(const Maxp& t) {
  Writer w;
  w.U32(t.version);
  w.U16(t.numGlyphs);
  // Version 0.5 ends here at 6 bytes; any other version goes on to the full 32.
  if (t.version == 0x00005000) return w.bytes;
  w.U16(t.maxPoints), w.U16(t.maxContours);
  w.U16(t.maxCompositePoints), w.U16(t.maxCompositeContours);
  w.U16(t.maxZones);
  w.U16(t.maxTwilightPoints), w.U16(t.maxStorage), w.U16(t.maxFunctionDefs), w.U16(t.maxInstructionDefs);
  w.U16(t.maxStackElements), w.U16(t.maxSizeOfInstructions);
  w.U16(t.maxComponentElements), w.U16(t.maxComponentDepth);
  return w.bytes;
}

// The fields written are those of version 4 whatever t.version holds, so changing the number alone
// would mislabel the layout.
std::string Serialise(const Os2& t) {
  Writer w;
  w.U16(t.version);
  w.I16(t.xAvgCharWidth);
  w.U16(t.usWeightClass), w.U16(t.usWidthClass);
  w.U16(t.fsType);
  w.I16(t.ySubscriptXSize), w.I16(t.ySubscriptYSize), w.I16(t.ySubscriptXOffset), w.I16(t.ySubscriptYOffset);
  w.I16(t.ySuperscriptXSize), w.I16(t.ySuperscriptYSize), w.I16(t.ySuperscriptXOffset), w.I16(t.ySuperscriptYOffset);
  w.I16(t.yStrikeoutSize), w.I16(t.yStrikeoutPosition);
  w.I16(t.sFamilyClass);
  for (std::uint8_t p : t.panose) w.U8(p);
  w.U32(t.ulUnicodeRange1), w.U32(t.ulUnicodeRange2), w.U32(t.ulUnicodeRange3), w.U32(t.ulUnicodeRange4);
  w.Tag(t.achVendID);
  w.U16(t.fsSelection);
  w.U16(t.usFirstCharIndex), w.U16(t.usLastCharIndex);
  w.I16(t.sTypoAscender), w.I16(t.sTypoDescender), w.I16(t.sTypoLineGap);
  w.U16(t.usWinAscent), w.U16(t.usWinDescent);
  w.U32(t.ulCodePageRange1), w.U32(t.ulCodePageRange2);
  w.I16(t.sxHeight), w.I16(t.sCapHeight);
  w.U16(t.usDefaultChar), w.U16(t.usBreakChar), w.U16(t.usMaxContext);
  return w.bytes;
}

// Checks all the strings before touching a record, so a failure leaves the layout as it was. The
// total is kept in a size_t, where it can pass 0xFFFF without wrapping: strings of 40000 and 30000
// bytes reach 70000 at the second, and *which becomes 1.
bool NameLayout(Name* t, std::size_t* which) {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < t->nameRecord.size(); ++i) {
    // Each string must end within the 16 bits of reach, as OTS (and so
    // the browsers) demand, not only start there.
    offset += t->nameRecord[i].string.size();
    if (offset > 0xFFFF) {
      *which = i;
      return false;
    }
  }
  offset = 0;
  for (NameRecord& r : t->nameRecord) {
    r.length = static_cast<std::uint16_t>(r.string.size());
    r.stringOffset = static_cast<std::uint16_t>(offset);
    offset += r.string.size();
  }
  return true;
}

// NameLayout must have run first, since length and stringOffset are written as they stand. Its
// offsets count from the start of the storage, which follows the 6-byte header and 12 bytes a
// record (30 for two records), and hold only while strings are appended in record order.
std::string Serialise(const Name& t) {
  Writer w, storage;
  const unsigned count = static_cast<unsigned>(t.nameRecord.size());
  w.U16(t.version), w.U16(count), w.U16(6 + 12 * count);
  for (const NameRecord& r : t.nameRecord) {
    w.U16(r.platformID), w.U16(r.encodingID), w.U16(r.languageID), w.U16(r.nameID);
    w.U16(r.length), w.U16(r.stringOffset);
    storage.bytes += r.string;
  }
  return w.bytes + storage.bytes;
}

// The four segment arrays must be equally long, as n comes from endCode alone. The subtable takes
// 16 bytes and 8 a segment, so 40 for three. No glyph id array follows, so the segments have to
// map through idDelta, and the closing 0xFFFF segment the format wants must already be among them.
std::string Serialise(const Cmap& t) {
  const CmapFormat4& s = t.subtable;
  const unsigned n = static_cast<unsigned>(s.endCode.size());
  const Search search = SearchFields(n, 2);
  Writer sub;
  sub.U16(4), sub.U16(16 + 8 * n), sub.U16(s.language);
  sub.U16(2 * n), sub.U16(search.range), sub.U16(search.selector), sub.U16(search.shift);
  for (std::uint16_t v : s.endCode) sub.U16(v);
  sub.U16(0);  // reservedPad
  for (std::uint16_t v : s.startCode) sub.U16(v);
  for (std::int16_t v : s.idDelta) sub.I16(v);
  for (std::uint16_t v : s.idRangeOffsets) sub.U16(v);
  bool full = false;
  for (const EncodingRecord& r : t.encodingRecords) full = full || r.fullRepertoire;
  Writer sub12;
  if (full) {
    const std::uint32_t groups = static_cast<std::uint32_t>(t.full.groups.size());
    sub12.U16(12), sub12.U16(0), sub12.U32(16 + 12 * groups), sub12.U32(t.full.language), sub12.U32(groups);
    for (const SequentialMapGroup& g : t.full.groups)
      sub12.U32(g.startCharCode), sub12.U32(g.endCharCode), sub12.U32(g.startGlyphID);
  }
  Writer w;
  w.U16(t.version), w.U16(static_cast<unsigned>(t.encodingRecords.size()));
  // Offsets count from the start of the table, past a 4-byte header and 8 bytes a record. Two
  // records and three segments put format 4 at 20 and format 12 at 20 + 40 = 60. Records of the
  // same kind share one subtable.
  const std::uint32_t at = static_cast<std::uint32_t>(4 + 8 * t.encodingRecords.size());
  const std::uint32_t at12 = at + static_cast<std::uint32_t>(sub.bytes.size());
  for (const EncodingRecord& r : t.encodingRecords)
    w.U16(r.platformID), w.U16(r.encodingID), w.U32(r.fullRepertoire ? at12 : at);
  return w.bytes + sub.bytes + sub12.bytes;
}

std::string Serialise(const Post& t) {
  Writer w;
  w.U32(t.version);
  w.U32(t.italicAngle);
  w.I16(t.underlinePosition), w.I16(t.underlineThickness);
  w.U32(t.isFixedPitch);
  w.U32(t.minMemType42), w.U32(t.maxMemType42), w.U32(t.minMemType1), w.U32(t.maxMemType1);
  if (t.version != 0x00020000) return w.bytes;
  w.U16(t.numGlyphs);
  for (std::uint16_t i : t.glyphNameIndex) w.U16(i);
  // Index 258 names the first string, 259 the second and so on, so the order must match
  // glyphNameIndex. The single length byte leaves room for at most 255 bytes a name.
  for (const std::string& name : t.stringData) {
    w.U8(static_cast<unsigned>(name.size()));
    w.bytes += name;
  }
  return w.bytes;
}

// Each glyph gets a full pair, with no trailing run of bare side bearings, so hhea's
// numberOfHMetrics has to equal the number of entries here.
std::string Serialise(const Hmtx& t) {
  Writer w;
  for (const LongHorMetric& m : t.hMetrics) w.U16(m.advanceWidth), w.I16(m.lsb);
  return w.bytes;
}

// A glyph's length is the gap between its loca entry and the next, which is why one more entry
// follows the loop. Glyphs of 24, 0 and 32 bytes give 0, 24, 24, 56.
GlyfLoca Serialise(const Glyf& t) {
  Writer glyf, loca;
  for (const SimpleGlyph& g : t.glyphs) {
    loca.U32(static_cast<std::uint32_t>(glyf.size()));
    glyf.bytes += Serialise(g);
  }
  loca.U32(static_cast<std::uint32_t>(glyf.size()));
  return {glyf.bytes, loca.bytes};
}

std::string Serialise(const Prep& t) { return std::string(t.instructions.begin(), t.instructions.end()); }

std::string Serialise(const Gasp& t) {
  Writer w;
  w.U16(t.version), w.U16(static_cast<unsigned>(t.gaspRanges.size()));
  for (const GaspRange& r : t.gaspRanges) w.U16(r.rangeMaxPPEM), w.U16(r.rangeGaspBehavior);
  return w.bytes;
}

// Base records are 6 bytes each, so two of them put the layers at 26. They are written in the
// order given, and readers search them by glyph id, so the caller must supply them sorted.
std::string Serialise(const Colr& t) {
  Writer w;
  const std::uint32_t bases = static_cast<std::uint32_t>(t.baseGlyphRecords.size());
  w.U16(t.version);
  w.U16(bases);
  w.U32(14);               // baseGlyphRecordsOffset: right after the header
  w.U32(14 + 6 * bases);   // layerRecordsOffset: right after them
  w.U16(static_cast<unsigned>(t.layerRecords.size()));
  for (const BaseGlyphRecord& b : t.baseGlyphRecords) w.U16(b.glyphID), w.U16(b.firstLayerIndex), w.U16(b.numLayers);
  for (const LayerRecord& l : t.layerRecords) w.U16(l.glyphID), w.U16(l.paletteIndex);
  return w.bytes;
}

std::string Serialise(const Cpal& t) {
  Writer w;
  const unsigned palettes = static_cast<unsigned>(t.colorRecordIndices.size());
  w.U16(t.version);
  w.U16(t.numPaletteEntries);
  w.U16(palettes);
  w.U16(static_cast<unsigned>(t.colorRecords.size()));
  w.U32(12 + 2 * palettes);  // colorRecordsArrayOffset: right after the indices
  for (std::uint16_t i : t.colorRecordIndices) w.U16(i);
  // CPAL stores colours blue first, not in the usual red, green, blue order.
  for (const ColorRecord& c : t.colorRecords) w.U8(c.blue), w.U8(c.green), w.U8(c.red), w.U8(c.alpha);
  return w.bytes;
}

// The 5 is the size of the small metrics before each image, so this must change together with the
// Ebdt serialiser. Images of 8 and 16 bytes give 0, 13 and 34. Offsets leave out the table's
// 4-byte header, which the index subtable's imageDataOffset adds.
std::vector<Offset32> EbdtImageOffsets(const Ebdt& t) {
  std::vector<Offset32> offsets;
  Offset32 at = 0;
  for (const GlyphBitmap& g : t.glyphs) {
    offsets.push_back(at);
    at += static_cast<Offset32>(5 + g.imageData.size());
  }
  offsets.push_back(at);
  return offsets;
}

std::string Serialise(const Ebdt& t) {
  Writer w;
  w.U16(t.majorVersion), w.U16(t.minorVersion);
  for (const GlyphBitmap& g : t.glyphs) {
    const SmallGlyphMetrics& m = g.smallMetrics;
    w.U8(m.height), w.U8(m.width);
    I8(&w, m.bearingX), I8(&w, m.bearingY);
    w.U8(m.advance);
    w.bytes += g.imageData;
  }
  return w.bytes;
}

std::string Serialise(const Eblc& t) {
  // The header, one BitmapSize, then the strike's IndexSubTableArray of one
  // entry and its subtable.
  constexpr std::uint32_t kArrayAt = 8 + 48;
  const IndexSubTable1& sub = t.indexSubTable;
  // Built before the header because the BitmapSize records its size. It holds 8 bytes of array
  // entry, 8 of subtable header and 4 an offset: 32 for three glyphs, whose sbitOffsets number
  // four with the end.
  Writer index;
  index.U16(t.bitmapSize.startGlyphIndex), index.U16(t.bitmapSize.endGlyphIndex);
  index.U32(8);  // additionalOffsetToIndexSubtable: right after the array
  index.U16(sub.indexFormat), index.U16(sub.imageFormat), index.U32(sub.imageDataOffset);
  for (Offset32 off : sub.sbitOffsets) index.U32(off);

  const BitmapSize& b = t.bitmapSize;
  Writer w;
  w.U16(t.majorVersion), w.U16(t.minorVersion), w.U32(1);
  w.U32(kArrayAt), w.U32(static_cast<std::uint32_t>(index.size())), w.U32(1), w.U32(b.colorRef);
  Serialise(&w, b.hori);
  Serialise(&w, b.vert);
  w.U16(b.startGlyphIndex), w.U16(b.endGlyphIndex);
  w.U8(b.ppemX), w.U8(b.ppemY);
  w.U8(b.bitDepth);
  I8(&w, b.flags);
  return w.bytes + index.bytes;
}

}  // namespace fnt::ot
