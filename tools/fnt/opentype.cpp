// The glyphs of an OpenType font made from a glyph set, and the tables
// every kind of it carries.
#include "tools/fnt/opentype.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/cp437.h"
#include "core/utf8.h"
#include "tools/fnt/ot_tables.h"

namespace fnt {

namespace {

// Font units run to 16384 an em, and advances and extents are signed 16-bit.
constexpr int kMaxUnitsPerEm = 16384;
constexpr int kMaxUnit = 128;
constexpr int kMaxCoordinate = 32767;
// Seconds from 1904, where OpenType's dates begin, to 1970.
constexpr std::int64_t kFrom1904 = 2082844800;

std::string GlyphName(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, cp > 0xFFFF ? "u%05X" : "uni%04X", static_cast<unsigned>(cp));
  return buf;
}

// The version's number, "1.002" of "1.002 beta", when it begins with one
// that head.fontRevision can hold (a signed 16.16 number: at most 32767.999).
bool VersionNumber(const std::string& version, unsigned* major, unsigned* thousandths) {
  constexpr unsigned kMaxMajor = 32767;
  std::size_t at = 0;
  unsigned m = 0, f = 0, digits = 0;
  while (at < version.size() && version[at] >= '0' && version[at] <= '9') {
    m = m * 10 + static_cast<unsigned>(version[at++] - '0');
    if (m > kMaxMajor) return false;
  }
  if (at == 0 || at >= version.size() || version[at] != '.') return false;
  ++at;
  while (at < version.size() && version[at] >= '0' && version[at] <= '9') {
    if (digits < 3) f = f * 10 + static_cast<unsigned>(version[at] - '0');
    ++digits, ++at;
  }
  if (digits == 0) return false;
  for (; digits < 3; ++digits) f *= 10;
  *major = m;
  *thousandths = f;
  return true;
}

// The box of the mask's drawn pixels.
void Box(OtGlyph* g) {
  int c0 = g->width, c1 = -1, r0 = g->height, r1 = -1;
  for (int r = 0; r < g->height; ++r)
    for (int c = 0; c < g->width; ++c)
      if (g->mask[static_cast<std::size_t>(r * g->width + c)]) {
        c0 = std::min(c0, c), c1 = std::max(c1, c);
        r0 = std::min(r0, r), r1 = std::max(r1, r);
      }
  if (c1 < 0) return;
  g->x0 = g->left + c0;
  g->x1 = g->left + c1 + 1;
  g->y0 = g->bottom + (g->height - 1 - r1);
  g->y1 = g->bottom + (g->height - r0);
}

// A record's pixels as a mask: its ink, or only the pixels of `colour`.
OtGlyph FromRecord(const Glyph& glyph, const ExportOptions& o, int colour) {
  const core::Sprite* s = glyph.record;
  OtGlyph g;
  g.advance = Width(s) + o.spacing;
  g.width = Width(s);
  g.height = Height(s);
  g.bottom = Baseline(glyph, o) - g.height;
  g.mask.resize(static_cast<std::size_t>(g.width * g.height));
  for (std::size_t i = 0; i < g.mask.size(); ++i) {
    const unsigned char v = Pixels(s)[i];
    g.mask[i] = colour < 0 ? v != 0 : v == colour;
  }
  Box(&g);
  return g;
}

// .notdef: an empty box over the whole line, `width` wide, or half as wide
// as high when `width` is 0.
OtGlyph NotDef(int ascent, int descent, int width, int spacing) {
  OtGlyph g;
  g.name = ".notdef";
  g.height = std::max(1, ascent + descent);
  g.width = width > 0 ? width : std::max(1, (g.height + 1) / 2);
  g.bottom = -descent;
  g.advance = g.width + spacing;
  g.mask.assign(static_cast<std::size_t>(g.width * g.height), 1);
  for (int r = 1; r + 1 < g.height; ++r)
    for (int c = 1; c + 1 < g.width; ++c) g.mask[static_cast<std::size_t>(r * g.width + c)] = 0;
  Box(&g);
  return g;
}

// UTF-8 to UTF-16 big-endian; a malformed sequence becomes U+FFFD.
std::string Utf16(const std::string& s) {
  std::string out;
  auto put = [&out](unsigned u) {
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xff));
  };
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    if (!core::utf8::next(s, &i, &cp) || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3ff));
    } else {
      put(cp);
    }
  }
  return out;
}

// A PostScript name: printable ASCII without the characters PostScript
// reserves, at most 63 of them.
std::string PostScriptName(const std::string& family) {
  std::string ps;
  for (char c : family) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u > 32 && u < 127 && std::string("[](){}<>/%").find(c) == std::string::npos) ps.push_back(c);
  }
  if (ps.empty()) ps = "glyphster";
  return ps.substr(0, 63);
}

// The OS/2 Unicode range bits of the blocks the 8-bit code pages reach.
void UnicodeRanges(const OtFont& f, std::uint32_t bits[4]) {
  struct Block {
    char32_t first, last;
    int bit;
  };
  static constexpr Block kBlocks[] = {
      {0x0020, 0x007E, 0},  {0x00A0, 0x00FF, 1},  {0x0100, 0x017F, 2},  {0x0180, 0x024F, 3},
      {0x0370, 0x03FF, 7},  {0x0400, 0x052F, 9},  {0x0590, 0x05FF, 11}, {0x0600, 0x06FF, 13},
      {0x0E00, 0x0E7F, 24}, {0x1E00, 0x1EFF, 29}, {0x2000, 0x206F, 31}, {0x2070, 0x209F, 32}, {0x20A0, 0x20CF, 33},
      {0x2190, 0x21FF, 37}, {0x2200, 0x22FF, 38}, {0x2300, 0x23FF, 39}, {0x2500, 0x257F, 43},
      {0x2580, 0x259F, 44}, {0x25A0, 0x25FF, 45}, {0x2600, 0x26FF, 46}};
  for (const auto& [cp, gid] : f.cmap)
    for (const Block& b : kBlocks)
      if (cp >= b.first && cp <= b.last) bits[b.bit / 32] |= 1u << (b.bit % 32);
}

ot::Head Head(const OtFont& f, bool long_offsets) {
  ot::Head t;
  bool any = false;
  for (const OtGlyph& g : f.glyphs) {
    if (!g.Draws()) continue;
    t.xMin = static_cast<std::int16_t>(any ? std::min<int>(t.xMin, g.x0 * f.unit) : g.x0 * f.unit);
    t.yMin = static_cast<std::int16_t>(any ? std::min<int>(t.yMin, g.y0 * f.unit) : g.y0 * f.unit);
    t.xMax = static_cast<std::int16_t>(any ? std::max<int>(t.xMax, g.x1 * f.unit) : g.x1 * f.unit);
    t.yMax = static_cast<std::int16_t>(any ? std::max<int>(t.yMax, g.y1 * f.unit) : g.y1 * f.unit);
    any = true;
  }
  // The set's version as a number, 1.0 without one.
  unsigned major = 1, thousandths = 0;
  VersionNumber(f.meta.text(core::TailText::kVersion), &major, &thousandths);
  t.fontRevision = static_cast<std::int32_t>((major << 16) + (thousandths * 65536 + 500) / 1000);
  // Baseline at y 0, left side bearing at x 0, whole-pixel sizes only.
  t.flags = 1 | 2 | 8;
  t.unitsPerEm = static_cast<std::uint16_t>(f.upem());
  t.created = t.modified = f.modified + kFrom1904;
  t.lowestRecPPEM = static_cast<std::uint16_t>(f.ppem);
  t.indexToLocFormat = long_offsets ? 1 : 0;
  return t;
}

ot::Hhea Hhea(const OtFont& f) {
  int max_advance = 0, min_lsb = 0, min_rsb = 0, max_extent = 0;
  bool any = false;
  for (const OtGlyph& g : f.glyphs) {
    max_advance = std::max(max_advance, g.advance);
    if (!g.Draws()) continue;
    const int rsb = g.advance - g.x1;
    min_lsb = any ? std::min(min_lsb, g.x0) : g.x0;
    min_rsb = any ? std::min(min_rsb, rsb) : rsb;
    max_extent = any ? std::max(max_extent, g.x1) : g.x1;
    any = true;
  }
  ot::Hhea t;
  t.ascender = static_cast<std::int16_t>(f.ascent * f.unit);
  t.descender = static_cast<std::int16_t>(-f.descent * f.unit);
  t.advanceWidthMax = static_cast<std::uint16_t>(max_advance * f.unit);
  t.minLeftSideBearing = static_cast<std::int16_t>(min_lsb * f.unit);
  t.minRightSideBearing = static_cast<std::int16_t>(min_rsb * f.unit);
  t.xMaxExtent = static_cast<std::int16_t>(max_extent * f.unit);
  t.numberOfHMetrics = FitU16(static_cast<long>(f.glyphs.size()), "number of glyphs");
  return t;
}

ot::Hmtx Hmtx(const OtFont& f) {
  ot::Hmtx t;
  for (const OtGlyph& g : f.glyphs)
    t.hMetrics.push_back({static_cast<std::uint16_t>(g.advance * f.unit),
                          static_cast<std::int16_t>(g.Draws() ? g.x0 * f.unit : 0)});
  return t;
}

ot::Maxp Maxp(const OtFont& f, const OutlineCounts* outlines) {
  ot::Maxp t;
  t.numGlyphs = FitU16(static_cast<long>(f.glyphs.size()), "number of glyphs");
  if (!outlines) return t;
  t.version = 0x00010000;
  t.maxPoints = FitU16(outlines->points, "most points of a glyph");
  t.maxContours = FitU16(outlines->contours, "most contours of a glyph");
  // No composite glyphs; the glyph's own zone and the twilight zone; no
  // glyph instructions, and the stack the control value program uses.
  t.maxZones = 2;
  t.maxStackElements = FitU16(outlines->stack, "most stack elements");
  return t;
}

ot::Os2 Os2(const OtFont& f) {
  long sum = 0;
  int counted = 0;
  for (const OtGlyph& g : f.glyphs)
    if (g.advance) sum += g.advance * f.unit, ++counted;
  std::uint32_t ranges[4] = {};
  UnicodeRanges(f, ranges);
  // The tops of 'x' and 'H' where the set has them.
  auto top = [&f](char32_t cp) {
    for (const auto& [c, gid] : f.cmap)
      if (c == cp && f.glyphs[static_cast<std::size_t>(gid)].Draws()) return f.glyphs[static_cast<std::size_t>(gid)].y1 * f.unit;
    return 0;
  };
  const int em = f.upem();
  auto i16 = [](long v) { return static_cast<std::int16_t>(v); };
  ot::Os2 t;
  t.xAvgCharWidth = i16(counted ? (sum + counted / 2) / counted : 0);
  t.usWeightClass = 400;  // regular
  t.usWidthClass = 5;     // normal
  t.fsType = 0;           // installable: no embedding restrictions
  // Sub- and superscripts at 60% of the em, strike-out one pixel thick.
  t.ySubscriptXSize = t.ySubscriptYSize = i16(em * 6 / 10);
  t.ySubscriptYOffset = i16(em / 10);
  t.ySuperscriptXSize = t.ySuperscriptYSize = i16(em * 6 / 10);
  t.ySuperscriptYOffset = i16(em * 4 / 10);
  t.yStrikeoutSize = i16(f.unit);
  t.yStrikeoutPosition = i16(f.ascent * f.unit / 2);
  // PANOSE: Latin text of any kind, monospaced when it is.
  t.panose = {2, 0, 0, static_cast<std::uint8_t>(f.monospaced ? 9 : 0), 0, 0, 0, 0, 0, 0};
  t.ulUnicodeRange1 = ranges[0], t.ulUnicodeRange2 = ranges[1], t.ulUnicodeRange3 = ranges[2],
  t.ulUnicodeRange4 = ranges[3];
  t.achVendID = core::sfnt::Tag("GSX ");
  t.fsSelection = 0x40 | 0x80;  // regular; the typographic metrics are the ones to use
  char32_t first = 0xFFFF, last = 0;
  for (const auto& [cp, gid] : f.cmap) first = std::min(first, cp), last = std::max(last, cp);
  if (f.cmap.empty()) first = last = 0;
  t.usFirstCharIndex = static_cast<std::uint16_t>(first);
  t.usLastCharIndex = static_cast<std::uint16_t>(std::min<char32_t>(last, 0xFFFF));
  t.sTypoAscender = i16(f.ascent * f.unit);
  t.sTypoDescender = i16(-f.descent * f.unit);
  t.sTypoLineGap = 0;
  t.usWinAscent = static_cast<std::uint16_t>(f.ascent * f.unit);
  t.usWinDescent = static_cast<std::uint16_t>(f.descent * f.unit);
  t.ulCodePageRange1 = 1u;        // Latin 1
  t.ulCodePageRange2 = 1u << 31;  // the PC's 437
  t.sxHeight = i16(top('x'));
  t.sCapHeight = i16(top('H'));
  t.usDefaultChar = 0;    // .notdef
  t.usBreakChar = ' ';
  t.usMaxContext = 0;     // no contextual lookups
  return t;
}

ot::Name Name(const OtFont& f) {
  using core::TailText;
  const core::FontTail& m = f.meta;
  const bool own_family = !m.text(TailText::kFamily).empty() || !m.text(TailText::kStyle).empty();
  const std::string ps = PostScriptName(own_family ? f.family + "-" + f.style : f.name);
  const std::string& version = m.text(TailText::kVersion);
  unsigned major = 0, thousandths = 0;
  const std::string version_string = version.empty()                                ? "Version 1.000"
                                     : VersionNumber(version, &major, &thousandths) ? "Version " + version
                                                                                    : "Version 1.000 " + version;
  std::string licence = m.text(TailText::kLicence);
  if (!licence.empty()) licence = "Licensed under " + licence + " (SPDX)";
  // Names 0 to 6, then the set's metadata where it has some: 8 the maker
  // and 9 the designer (the designer both), 10 the description, 11 and 12
  // the designer's URL, 13 the licence, 14 its URL, 19 the sample text.
  const std::pair<std::uint16_t, std::string> strings[] = {
      {0, m.text(TailText::kCopyright)},  {1, f.family},
      {2, f.style},                        {3, "glyphster: " + f.name},
      {4, f.name},                         {5, version_string},
      {6, ps},                             {8, m.text(TailText::kDesigner)},
      {9, m.text(TailText::kDesigner)},    {10, m.text(TailText::kDescription)},
      {11, m.text(TailText::kDesignerUrl)}, {12, m.text(TailText::kDesignerUrl)},
      {13, licence},                       {14, m.text(TailText::kLicenceUrl)},
      {19, m.text(TailText::kSample)}};
  ot::Name t;
  for (const auto& [id, text] : strings) {
    if (text.empty()) continue;
    ot::NameRecord r;
    r.platformID = 3, r.encodingID = 1, r.languageID = 0x409;  // Windows, Unicode BMP, English
    r.nameID = id;
    r.string = Utf16(text);
    t.nameRecord.push_back(std::move(r));
  }
  std::size_t which = 0, bytes = 0;
  for (const ot::NameRecord& r : t.nameRecord) bytes += r.string.size();
  if (!ot::NameLayout(&t, &which))
    Fail(kFailed,
         "the font's name is too long for its name table: its strings take %zu bytes there, and the table's "
         "16-bit offsets reach 65,535 (a name of about 10,890 characters): give a shorter --name",
         bytes);
  return t;
}

// Format 4, one segment for each run of consecutive code points that maps to
// consecutive glyphs, under both Unicode and Windows' Unicode encoding.
ot::Cmap Cmap(const OtFont& f) {
  struct Segment {
    unsigned start, end;
    int gid;
  };
  std::vector<Segment> segs;
  bool beyond = false;
  for (const auto& [cp, gid] : f.cmap) {
    // Format 4 holds the Basic Multilingual Plane only; characters past it
    // are mapped by a format 12 subtable beside it, which holds all.
    if (cp >= 0xFFFF) {
      beyond = true;
      continue;
    }
    if (!segs.empty() && segs.back().end + 1 == cp && segs.back().gid + static_cast<int>(cp - segs.back().start) == gid)
      segs.back().end = cp;
    else
      segs.push_back({static_cast<unsigned>(cp), static_cast<unsigned>(cp), gid});
  }
  segs.push_back({0xFFFF, 0xFFFF, 0});
  ot::Cmap t;
  t.encodingRecords = {{0, 3}, {3, 1}};
  if (beyond) {
    t.encodingRecords = {{0, 3, false}, {0, 4, true}, {3, 1, false}, {3, 10, true}};
    for (const auto& [cp, gid] : f.cmap) {
      auto& g = t.full.groups;
      if (!g.empty() && g.back().endCharCode + 1 == cp &&
          g.back().startGlyphID + (cp - g.back().startCharCode) == static_cast<std::uint32_t>(gid))
        g.back().endCharCode = cp;
      else
        g.push_back({static_cast<std::uint32_t>(cp), static_cast<std::uint32_t>(cp), static_cast<std::uint32_t>(gid)});
    }
  }
  for (const Segment& s : segs) {
    // Format 4 maps the Basic Multilingual Plane only.
    t.subtable.endCode.push_back(FitU16(s.end, "character map's code point"));
    t.subtable.startCode.push_back(FitU16(s.start, "character map's code point"));
    t.subtable.idDelta.push_back(
        static_cast<std::int16_t>(s.start == 0xFFFF ? 1 : static_cast<unsigned>(s.gid - static_cast<int>(s.start)) & 0xffff));
    t.subtable.idRangeOffsets.push_back(0);
  }
  return t;
}

// Version 2: every glyph named, .notdef by the standard list.
ot::Post Post(const OtFont& f) {
  ot::Post t;
  t.underlinePosition = static_cast<std::int16_t>(-f.unit);  // one pixel under the baseline,
  t.underlineThickness = static_cast<std::int16_t>(f.unit);  // one pixel thick
  t.isFixedPitch = f.monospaced ? 1 : 0;
  t.numGlyphs = FitU16(static_cast<long>(f.glyphs.size()), "number of glyphs");
  unsigned next = 258;
  for (const OtGlyph& g : f.glyphs) {
    if (g.name == ".notdef") {
      t.glyphNameIndex.push_back(0);
      continue;
    }
    // Indices above 257 name the table's own strings; 16 bits reach 65,278 of them.
    if (next > 0xFFFF)
      Fail(kFailed,
           "the colour font would hold %zu glyphs (a layer for each colour of each glyph), more than the 65,279 "
           "its post table can name: use fewer colours in a glyph, or export ttf or woff2 without --colour",
           f.glyphs.size());
    t.glyphNameIndex.push_back(static_cast<std::uint16_t>(next++));
    t.stringData.push_back(g.name);
  }
  return t;
}

}  // namespace

std::uint16_t FitU16(long v, const char* what) {
  if (v < 0 || v > 0xFFFF) Fail(kFailed, "the font's %s would be %ld, more than its 16-bit field holds", what, v);
  return static_cast<std::uint16_t>(v);
}

std::int16_t FitI16(long v, const char* what) {
  if (v < -32768 || v > 32767) Fail(kFailed, "the font's %s would be %ld, more than its 16-bit field holds", what, v);
  return static_cast<std::int16_t>(v);
}

bool UsesSeveralColours(const Font& font) {
  int seen = -1;
  for (const Glyph& g : font.glyphs) {
    const core::Sprite* s = g.record;
    if (!IsGlyph(s) || g.chars.empty()) continue;
    for (int i = 0; i < Width(s) * Height(s); ++i) {
      const int v = Pixels(s)[i];
      if (v == 0) continue;
      if (seen >= 0 && v != seen) return true;
      seen = v;
    }
  }
  return false;
}

OtFont PlanFont(const Font& font, const ExportOptions& o, bool layers) {
  OtFont f;
  f.name = o.name;
  f.family = FamilyName(font, o);
  f.style = StyleName(font);
  f.meta = font.settings;
  f.modified = o.modified;
  // The glyphs the font holds: those that stand for a character.
  std::vector<const Glyph*> held;
  for (const Glyph& g : font.glyphs)
    if (IsGlyph(g.record) && !g.chars.empty()) held.push_back(&g);
  int top = 0, bottom = 0;
  for (const Glyph* g : held) {
    const core::Sprite* s = g->record;
    if (Height(s) == 0) continue;
    top = std::max(top, Baseline(*g, o));
    bottom = std::min(bottom, Baseline(*g, o) - Height(s));
  }
  // A set of blanks only still has a line, one pixel above the baseline.
  f.ascent = top - bottom > 0 ? top : 1;
  f.descent = -bottom;
  f.ppem = f.ascent + f.descent;

  // When every glyph has the same width, so has .notdef: the font stays
  // monospaced.
  int common = 0;
  for (const Glyph* g : held) common = common == 0 || common == Width(g->record) ? Width(g->record) : -1;
  f.monospaced = common > 0;
  f.glyphs.push_back(NotDef(f.ascent, f.descent, std::max(common, 0), o.spacing));
  std::vector<const Glyph*> source{nullptr};  // by glyph id, for the layers
  for (const Glyph* held_glyph : held) {
    OtGlyph g = FromRecord(*held_glyph, o, -1);
    g.name = GlyphName(held_glyph->chars[0]);
    g.code = held_glyph->code;
    // Every character of the glyph maps to it.
    for (char32_t cp : held_glyph->chars) f.cmap.emplace_back(cp, static_cast<int>(f.glyphs.size()));
    f.glyphs.push_back(std::move(g));
    source.push_back(held_glyph);
  }
  std::sort(f.cmap.begin(), f.cmap.end());

  if (layers) {
    // Base glyphs in glyph order, as COLR wants them; a layer for each
    // colour the glyph uses, lowest first.
    const std::size_t bases = f.glyphs.size();
    for (std::size_t gid = 1; gid < bases; ++gid) {
      const core::Sprite* s = source[gid]->record;
      bool used[256] = {};
      for (int i = 0; i < Width(s) * Height(s); ++i) used[Pixels(s)[i]] = true;
      OtFont::Layers entry{static_cast<int>(gid), {}};
      for (int colour = 1; colour < 256; ++colour) {
        if (!used[colour]) continue;
        OtGlyph layer = FromRecord(*source[gid], o, colour);
        layer.name = f.glyphs[gid].name + ".c" + std::to_string(colour);
        entry.layers.emplace_back(static_cast<int>(f.glyphs.size()), colour);
        f.glyphs.push_back(std::move(layer));
      }
      if (!entry.layers.empty()) f.colour.push_back(std::move(entry));
    }
  }

  // As many units a pixel as keep the em and every advance and extent in range.
  int widest = 1;
  for (const OtGlyph& g : f.glyphs) widest = std::max({widest, g.advance, g.x1, std::abs(g.x0)});
  f.unit = std::max(1, std::min({kMaxUnit, kMaxUnitsPerEm / f.ppem, kMaxCoordinate / widest}));
  return f;
}

std::vector<core::sfnt::Table> SharedTables(const OtFont& f, const OutlineCounts* outlines) {
  return {{"head", ot::Serialise(Head(f, true))}, {"hhea", ot::Serialise(Hhea(f))},
          {"maxp", ot::Serialise(Maxp(f, outlines))}, {"OS/2", ot::Serialise(Os2(f))},
          {"name", ot::Serialise(Name(f))},          {"cmap", ot::Serialise(Cmap(f))},
          {"post", ot::Serialise(Post(f))},          {"hmtx", ot::Serialise(Hmtx(f))}};
}

}  // namespace fnt
