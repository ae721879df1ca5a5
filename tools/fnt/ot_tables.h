// The OpenType tables glyphster-fnt writes, each a struct whose fields carry
// the names and types the OpenType format gives them, in its order, and one
// serialiser a table that writes them in that order. Counts, lengths and
// offsets the format derives from the arrays are written by the serialiser.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/sfnt.h"

namespace fnt::ot {

using Fixed = std::uint32_t;          // 16.16
using Version16Dot16 = std::uint32_t;
using LongDateTime = std::int64_t;    // seconds since 1904
using FWord = std::int16_t;
using UFWord = std::uint16_t;
using Offset32 = std::uint32_t;

struct Head {
  std::uint16_t majorVersion = 1, minorVersion = 0;
  Fixed fontRevision = 0;
  std::uint32_t checksumAdjustment = 0;  // set when the file is assembled
  std::uint32_t magicNumber = 0x5F0F3CF5;
  std::uint16_t flags = 0;
  std::uint16_t unitsPerEm = 0;
  LongDateTime created = 0, modified = 0;
  std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::uint16_t macStyle = 0;
  std::uint16_t lowestRecPPEM = 0;
  std::int16_t fontDirectionHint = 2;
  std::int16_t indexToLocFormat = 0;
  std::int16_t glyphDataFormat = 0;
};
std::string Serialise(const Head& t);

struct Hhea {
  std::uint16_t majorVersion = 1, minorVersion = 0;
  FWord ascender = 0, descender = 0, lineGap = 0;
  UFWord advanceWidthMax = 0;
  FWord minLeftSideBearing = 0, minRightSideBearing = 0, xMaxExtent = 0;
  std::int16_t caretSlopeRise = 1, caretSlopeRun = 0, caretOffset = 0;
  std::int16_t reserved[4] = {};
  std::int16_t metricDataFormat = 0;
  std::uint16_t numberOfHMetrics = 0;
};
std::string Serialise(const Hhea& t);

// Version 0.5 (bitmaps only) has numGlyphs alone; 1.0 all the fields.
struct Maxp {
  Version16Dot16 version = 0x00005000;
  std::uint16_t numGlyphs = 0;
  std::uint16_t maxPoints = 0, maxContours = 0;
  std::uint16_t maxCompositePoints = 0, maxCompositeContours = 0;
  std::uint16_t maxZones = 2;
  std::uint16_t maxTwilightPoints = 0, maxStorage = 0, maxFunctionDefs = 0, maxInstructionDefs = 0;
  std::uint16_t maxStackElements = 0, maxSizeOfInstructions = 0;
  std::uint16_t maxComponentElements = 0, maxComponentDepth = 0;
};
std::string Serialise(const Maxp& t);

// Version 4.
struct Os2 {
  std::uint16_t version = 4;
  std::int16_t xAvgCharWidth = 0;
  std::uint16_t usWeightClass = 400, usWidthClass = 5;
  std::uint16_t fsType = 0;
  std::int16_t ySubscriptXSize = 0, ySubscriptYSize = 0, ySubscriptXOffset = 0, ySubscriptYOffset = 0;
  std::int16_t ySuperscriptXSize = 0, ySuperscriptYSize = 0, ySuperscriptXOffset = 0, ySuperscriptYOffset = 0;
  std::int16_t yStrikeoutSize = 0, yStrikeoutPosition = 0;
  std::int16_t sFamilyClass = 0;
  std::array<std::uint8_t, 10> panose{};
  std::uint32_t ulUnicodeRange1 = 0, ulUnicodeRange2 = 0, ulUnicodeRange3 = 0, ulUnicodeRange4 = 0;
  core::sfnt::Tag achVendID{"    "};
  std::uint16_t fsSelection = 0;
  std::uint16_t usFirstCharIndex = 0, usLastCharIndex = 0;
  std::int16_t sTypoAscender = 0, sTypoDescender = 0, sTypoLineGap = 0;
  std::uint16_t usWinAscent = 0, usWinDescent = 0;
  std::uint32_t ulCodePageRange1 = 0, ulCodePageRange2 = 0;
  std::int16_t sxHeight = 0, sCapHeight = 0;
  std::uint16_t usDefaultChar = 0, usBreakChar = 0, usMaxContext = 0;
};
std::string Serialise(const Os2& t);

// Version 0; each record's string already encoded (UTF-16BE for Windows).
// The serialiser lays the strings out in record order and sets length and
// stringOffset.
struct NameRecord {
  std::uint16_t platformID = 0, encodingID = 0, languageID = 0, nameID = 0;
  std::string string;
  std::uint16_t length = 0, stringOffset = 0;  // set by NameLayout
};
struct Name {
  std::uint16_t version = 0;
  std::vector<NameRecord> nameRecord;  // count is its size
};
// Sets each record's length and stringOffset; false (nothing set) when a
// string does not end within the 16 bits of their reach, with *which the
// first record that does not.
bool NameLayout(Name* t, std::size_t* which);
std::string Serialise(const Name& t);

// Format 4 subtable; segCountX2, searchRange, entrySelector, rangeShift and
// length follow from the segments.
struct CmapFormat4 {
  std::uint16_t language = 0;
  std::vector<std::uint16_t> endCode, startCode;
  std::vector<std::int16_t> idDelta;
  std::vector<std::uint16_t> idRangeOffsets;
};
// Every record's subtableOffset is that of `subtable` below, which they share.
struct EncodingRecord {
  std::uint16_t platformID = 0, encodingID = 0;
  bool fullRepertoire = false;  // names the format 12 subtable, else the format 4 one
};
struct SequentialMapGroup {
  std::uint32_t startCharCode = 0, endCharCode = 0, startGlyphID = 0;
};
// Format 12, for fonts with characters past U+FFFF: every character.
struct CmapFormat12 {
  std::uint32_t language = 0;
  std::vector<SequentialMapGroup> groups;
};
struct Cmap {
  std::uint16_t version = 0;
  std::vector<EncodingRecord> encodingRecords;
  CmapFormat4 subtable;
  CmapFormat12 full;  // written when an encoding record names it
};
std::string Serialise(const Cmap& t);

// Version 2.0: glyphNameIndex (258 on names the stringData's) and the names,
// or version 3.0 without either.
struct Post {
  Version16Dot16 version = 0x00020000;
  Fixed italicAngle = 0;
  FWord underlinePosition = 0, underlineThickness = 0;
  std::uint32_t isFixedPitch = 0;
  std::uint32_t minMemType42 = 0, maxMemType42 = 0, minMemType1 = 0, maxMemType1 = 0;
  std::uint16_t numGlyphs = 0;
  std::vector<std::uint16_t> glyphNameIndex;
  std::vector<std::string> stringData;  // each written as a Pascal string
};
std::string Serialise(const Post& t);

struct LongHorMetric {
  std::uint16_t advanceWidth = 0;
  std::int16_t lsb = 0;
};
struct Hmtx {
  std::vector<LongHorMetric> hMetrics;
};
std::string Serialise(const Hmtx& t);

// A simple glyph of glyf: its points, each on or off the curve, in font
// units; flags and coordinates are packed by the serialiser.
struct GlyphPoint {
  int x = 0, y = 0;
  bool onCurve = true;
};
struct SimpleGlyph {
  std::int16_t numberOfContours = 0;
  std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::vector<std::uint16_t> endPtsOfContours;
  std::vector<std::uint8_t> instructions;
  std::vector<GlyphPoint> points;
};
// glyf and its loca (long offsets): a glyph with no contours is empty.
struct Glyf {
  std::vector<SimpleGlyph> glyphs;
};
struct GlyfLoca {
  std::string glyf, loca;
};
GlyfLoca Serialise(const Glyf& t);

// The control value program (prep): TrueType instructions run at each size.
struct Prep {
  std::vector<std::uint8_t> instructions;
};
std::string Serialise(const Prep& t);

// gasp version 1: how to draw up to each size.
struct GaspRange {
  std::uint16_t rangeMaxPPEM = 0xFFFF;
  std::uint16_t rangeGaspBehavior = 0;
};
struct Gasp {
  std::uint16_t version = 1;
  std::vector<GaspRange> gaspRanges;  // numRanges is its size
};
std::string Serialise(const Gasp& t);

// COLR version 0 and CPAL version 0.
struct BaseGlyphRecord {
  std::uint16_t glyphID = 0, firstLayerIndex = 0, numLayers = 0;
};
struct LayerRecord {
  std::uint16_t glyphID = 0, paletteIndex = 0;
};
struct Colr {
  std::uint16_t version = 0;
  std::vector<BaseGlyphRecord> baseGlyphRecords;  // offsets and counts follow from these
  std::vector<LayerRecord> layerRecords;
};
std::string Serialise(const Colr& t);

struct ColorRecord {
  std::uint8_t blue = 0, green = 0, red = 0, alpha = 255;
};
struct Cpal {
  std::uint16_t version = 0;
  std::uint16_t numPaletteEntries = 0;
  std::vector<std::uint16_t> colorRecordIndices;  // numPalettes is its size
  std::vector<ColorRecord> colorRecords;
};
std::string Serialise(const Cpal& t);

// EBDT version 2.0 of glyph images in format 1 (small metrics, byte-aligned
// rows), and EBLC version 2.0 of one strike with one index subtable of
// format 1.
struct SmallGlyphMetrics {
  std::uint8_t height = 0, width = 0;
  std::int8_t bearingX = 0, bearingY = 0;
  std::uint8_t advance = 0;
};
struct GlyphBitmap {
  SmallGlyphMetrics smallMetrics;
  std::string imageData;
};
struct Ebdt {
  std::uint16_t majorVersion = 2, minorVersion = 0;
  std::vector<GlyphBitmap> glyphs;  // from startGlyphIndex
};
// Each glyph's offset from the table's first image data, and the end.
std::vector<Offset32> EbdtImageOffsets(const Ebdt& t);
std::string Serialise(const Ebdt& t);

struct SbitLineMetrics {
  std::int8_t ascender = 0, descender = 0;
  std::uint8_t widthMax = 0;
  std::int8_t caretSlopeNumerator = 1, caretSlopeDenominator = 0, caretOffset = 0;
  std::int8_t minOriginSB = 0, minAdvanceSB = 0, maxBeforeBL = 0, minAfterBL = 0;
  std::int8_t pad1 = 0, pad2 = 0;
};
struct BitmapSize {
  std::uint32_t colorRef = 0;
  SbitLineMetrics hori, vert;
  std::uint16_t startGlyphIndex = 0, endGlyphIndex = 0;
  std::uint8_t ppemX = 0, ppemY = 0;
  std::uint8_t bitDepth = 1;
  std::int8_t flags = 1;  // horizontal metrics
};
struct IndexSubTable1 {
  std::uint16_t indexFormat = 1, imageFormat = 1;
  Offset32 imageDataOffset = 4;  // where the glyphs' images start in EBDT
  std::vector<Offset32> sbitOffsets;  // from imageDataOffset, one past the last glyph's too
};
struct Eblc {
  std::uint16_t majorVersion = 2, minorVersion = 0;
  BitmapSize bitmapSize;  // numSizes 1
  IndexSubTable1 indexSubTable;  // its one IndexSubTableArray entry follows from the strike
};
std::string Serialise(const Eblc& t);

}  // namespace fnt::ot
