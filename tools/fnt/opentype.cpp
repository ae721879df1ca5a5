// The glyphs of an OpenType font made from a glyph set, and the tables
// every kind of it carries.
#include "tools/fnt/opentype.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/cp437.h"
#include "core/utf8.h"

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
  std::snprintf(buf, sizeof buf, "uni%04X", static_cast<unsigned>(cp));
  return buf;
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
OtGlyph FromRecord(const core::Sprite* s, const ExportOptions& o, int colour) {
  OtGlyph g;
  g.advance = Width(s) + o.spacing;
  g.width = Width(s);
  g.height = Height(s);
  g.bottom = Baseline(s, o) - g.height;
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

// The OS/2 Unicode range bits of the blocks code page 437 reaches.
void UnicodeRanges(const OtFont& f, std::uint32_t bits[4]) {
  struct Block {
    char32_t first, last;
    int bit;
  };
  static constexpr Block kBlocks[] = {
      {0x0020, 0x007E, 0},  {0x00A0, 0x00FF, 1},  {0x0100, 0x017F, 2},  {0x0180, 0x024F, 3},
      {0x0370, 0x03FF, 7},  {0x2000, 0x206F, 31}, {0x2070, 0x209F, 32}, {0x20A0, 0x20CF, 33},
      {0x2190, 0x21FF, 37}, {0x2200, 0x22FF, 38}, {0x2300, 0x23FF, 39}, {0x2500, 0x257F, 43},
      {0x2580, 0x259F, 44}, {0x25A0, 0x25FF, 45}, {0x2600, 0x26FF, 46}};
  for (const auto& [cp, gid] : f.cmap)
    for (const Block& b : kBlocks)
      if (cp >= b.first && cp <= b.last) bits[b.bit / 32] |= 1u << (b.bit % 32);
}

std::string Head(const OtFont& f, bool long_offsets) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (const OtGlyph& g : f.glyphs) {
    if (!g.Draws()) continue;
    x0 = any ? std::min(x0, g.x0) : g.x0, y0 = any ? std::min(y0, g.y0) : g.y0;
    x1 = any ? std::max(x1, g.x1) : g.x1, y1 = any ? std::max(y1, g.y1) : g.y1;
    any = true;
  }
  core::sfnt::Writer w;
  w.U16(1), w.U16(0);
  w.U32(0x00010000);  // font revision 1.0
  w.U32(0);           // checkSumAdjustment, set when the file is assembled
  w.U32(0x5F0F3CF5);
  // Baseline at y 0, left side bearing at x 0, whole-pixel sizes only.
  w.U16(1 | 2 | 8);
  w.U16(static_cast<unsigned>(f.upem()));
  w.I64(f.modified + kFrom1904);
  w.I64(f.modified + kFrom1904);
  w.I16(x0 * f.unit), w.I16(y0 * f.unit), w.I16(x1 * f.unit), w.I16(y1 * f.unit);
  w.U16(0);                                   // macStyle
  w.U16(static_cast<unsigned>(f.ppem));       // lowestRecPPEM
  w.I16(2);                                   // fontDirectionHint
  w.I16(long_offsets ? 1 : 0);
  w.I16(0);
  return w.bytes;
}

std::string Hhea(const OtFont& f) {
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
  core::sfnt::Writer w;
  w.U16(1), w.U16(0);
  w.I16(f.ascent * f.unit), w.I16(-f.descent * f.unit), w.I16(0);
  w.U16(static_cast<unsigned>(max_advance * f.unit));
  w.I16(min_lsb * f.unit), w.I16(min_rsb * f.unit), w.I16(max_extent * f.unit);
  w.I16(1), w.I16(0), w.I16(0);  // an upright caret
  for (int i = 0; i < 4; ++i) w.I16(0);
  w.I16(0);
  w.U16(static_cast<unsigned>(f.glyphs.size()));
  return w.bytes;
}

std::string Hmtx(const OtFont& f) {
  core::sfnt::Writer w;
  for (const OtGlyph& g : f.glyphs) {
    w.U16(static_cast<unsigned>(g.advance * f.unit));
    w.I16(g.Draws() ? g.x0 * f.unit : 0);
  }
  return w.bytes;
}

std::string Maxp(const OtFont& f, const OutlineCounts* outlines) {
  core::sfnt::Writer w;
  w.U32(outlines ? 0x00010000 : 0x00005000);
  w.U16(static_cast<unsigned>(f.glyphs.size()));
  if (!outlines) return w.bytes;
  w.U16(static_cast<unsigned>(outlines->points));
  w.U16(static_cast<unsigned>(outlines->contours));
  w.U16(0), w.U16(0);  // no composite glyphs
  w.U16(2);            // zones: the glyph's own and the twilight zone
  for (int i = 0; i < 8; ++i) w.U16(0);  // no instructions, so none of their resources
  return w.bytes;
}

std::string Os2(const OtFont& f) {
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
  core::sfnt::Writer w;
  w.U16(4);
  w.I16(static_cast<int>(counted ? (sum + counted / 2) / counted : 0));
  w.U16(400), w.U16(5);  // regular weight, normal width
  w.U16(0);              // installable: no embedding restrictions
  // Sub- and superscripts at 60% of the em, strike-out one pixel thick.
  w.I16(em * 6 / 10), w.I16(em * 6 / 10), w.I16(0), w.I16(em / 10);
  w.I16(em * 6 / 10), w.I16(em * 6 / 10), w.I16(0), w.I16(em * 4 / 10);
  w.I16(f.unit), w.I16(f.ascent * f.unit / 2);
  w.I16(0);  // no family class
  // PANOSE: Latin text of any kind, monospaced when it is.
  const unsigned char panose[10] = {2, 0, 0, static_cast<unsigned char>(f.monospaced ? 9 : 0), 0, 0, 0, 0, 0, 0};
  for (unsigned char p : panose) w.U8(p);
  for (std::uint32_t r : ranges) w.U32(r);
  w.Tag("GSX ");
  w.U16(0x40 | 0x80);  // regular; the typographic metrics are the ones to use
  char32_t first = 0xFFFF, last = 0;
  for (const auto& [cp, gid] : f.cmap) first = std::min(first, cp), last = std::max(last, cp);
  if (f.cmap.empty()) first = last = 0;
  w.U16(first), w.U16(last);
  w.I16(f.ascent * f.unit), w.I16(-f.descent * f.unit), w.I16(0);
  w.U16(static_cast<unsigned>(f.ascent * f.unit)), w.U16(static_cast<unsigned>(f.descent * f.unit));
  w.U32(1u), w.U32(1u << 31);  // code pages: Latin 1 and the PC's 437
  w.I16(top('x')), w.I16(top('H'));
  w.U16(0), w.U16(' ');  // default character .notdef, break character space
  w.U16(0);              // no contextual lookups
  return w.bytes;
}

std::string Name(const OtFont& f) {
  const std::string ps = PostScriptName(f.family);
  const std::string strings[][2] = {{"1", f.family}, {"2", "Regular"}, {"3", "glyphster: " + f.family},
                                    {"4", f.family}, {"5", "Version 1.000"}, {"6", ps}};
  core::sfnt::Writer w, data;
  const unsigned count = sizeof strings / sizeof strings[0];
  w.U16(0), w.U16(count), w.U16(6 + 12 * count);
  for (const auto& [id, text] : strings) {
    const std::string utf16 = Utf16(text).substr(0, 0xFFFE);
    w.U16(3), w.U16(1), w.U16(0x409), w.U16(static_cast<unsigned>(std::stoi(id)));  // Windows, Unicode BMP, English
    w.U16(static_cast<unsigned>(utf16.size())), w.U16(static_cast<unsigned>(data.size()));
    data.bytes += utf16;
  }
  return w.bytes + data.bytes;
}

// Format 4, one segment for each run of consecutive code points that maps to
// consecutive glyphs, under both Unicode and Windows' Unicode encoding.
std::string Cmap(const OtFont& f) {
  struct Segment {
    unsigned start, end;
    int gid;
  };
  std::vector<Segment> segs;
  for (const auto& [cp, gid] : f.cmap) {
    if (!segs.empty() && segs.back().end + 1 == cp && segs.back().gid + static_cast<int>(cp - segs.back().start) == gid)
      segs.back().end = cp;
    else
      segs.push_back({static_cast<unsigned>(cp), static_cast<unsigned>(cp), gid});
  }
  segs.push_back({0xFFFF, 0xFFFF, 0});
  const unsigned n = static_cast<unsigned>(segs.size());
  unsigned power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  core::sfnt::Writer sub;
  sub.U16(4), sub.U16(16 + 8 * n), sub.U16(0);
  sub.U16(2 * n), sub.U16(2 * power), sub.U16(log2), sub.U16(2 * n - 2 * power);
  for (const Segment& s : segs) sub.U16(s.end);
  sub.U16(0);
  for (const Segment& s : segs) sub.U16(s.start);
  for (const Segment& s : segs) sub.U16(s.start == 0xFFFF ? 1 : static_cast<unsigned>(s.gid - static_cast<int>(s.start)) & 0xffff);
  for (std::size_t i = 0; i < segs.size(); ++i) sub.U16(0);
  core::sfnt::Writer w;
  w.U16(0), w.U16(2);
  w.U16(0), w.U16(3), w.U32(20);
  w.U16(3), w.U16(1), w.U32(20);
  return w.bytes + sub.bytes;
}

// Version 2: every glyph named, .notdef by the standard list.
std::string Post(const OtFont& f) {
  core::sfnt::Writer w, names;
  w.U32(0x00020000);
  w.U32(0);  // upright
  w.I16(-f.unit), w.I16(f.unit);  // underline one pixel under the baseline, one pixel thick
  w.U32(f.monospaced ? 1 : 0);
  for (int i = 0; i < 4; ++i) w.U32(0);
  w.U16(static_cast<unsigned>(f.glyphs.size()));
  unsigned next = 258;
  for (const OtGlyph& g : f.glyphs) {
    if (g.name == ".notdef") {
      w.U16(0);
      continue;
    }
    w.U16(next++);
    names.U8(static_cast<unsigned>(g.name.size()));
    names.bytes += g.name;
  }
  return w.bytes + names.bytes;
}

}  // namespace

bool UsesSeveralColours(core::Sprite* const* fonts) {
  int seen = -1;
  for (int c = 1; c < 256; ++c) {
    const core::Sprite* s = fonts[c];
    if (!IsGlyph(s)) continue;
    for (int i = 0; i < Width(s) * Height(s); ++i) {
      const int v = Pixels(s)[i];
      if (v == 0) continue;
      if (seen >= 0 && v != seen) return true;
      seen = v;
    }
  }
  return false;
}

OtFont PlanFont(core::Sprite* const* fonts, const ExportOptions& o, bool layers) {
  OtFont f;
  f.family = o.name;
  f.modified = o.modified;
  int top = 0, bottom = 0;
  for (int c = 1; c < 256; ++c) {
    const core::Sprite* s = fonts[c];
    if (!IsGlyph(s) || Height(s) == 0) continue;
    top = std::max(top, Baseline(s, o));
    bottom = std::min(bottom, Baseline(s, o) - Height(s));
  }
  // A set of blanks only still has a line, one pixel above the baseline.
  f.ascent = top - bottom > 0 ? top : 1;
  f.descent = -bottom;
  f.ppem = f.ascent + f.descent;

  // When every glyph has the same width, so has .notdef: the font stays
  // monospaced.
  int common = 0;
  for (int c = 1; c < 256; ++c)
    if (IsGlyph(fonts[c])) common = common == 0 || common == Width(fonts[c]) ? Width(fonts[c]) : -1;
  f.monospaced = common > 0;
  f.glyphs.push_back(NotDef(f.ascent, f.descent, std::max(common, 0), o.spacing));
  for (int c = 1; c < 256; ++c) {
    if (!IsGlyph(fonts[c])) continue;
    const char32_t cp = core::cp437::to_unicode(static_cast<std::uint8_t>(c));
    OtGlyph g = FromRecord(fonts[c], o, -1);
    g.name = GlyphName(cp);
    g.code = c;
    f.cmap.emplace_back(cp, static_cast<int>(f.glyphs.size()));
    f.glyphs.push_back(std::move(g));
  }
  std::sort(f.cmap.begin(), f.cmap.end());

  if (layers) {
    // Base glyphs in glyph order, as COLR wants them; a layer for each
    // colour the glyph uses, lowest first.
    const std::size_t bases = f.glyphs.size();
    for (std::size_t gid = 1; gid < bases; ++gid) {
      const core::Sprite* s = fonts[f.glyphs[gid].code];
      bool used[256] = {};
      for (int i = 0; i < Width(s) * Height(s); ++i) used[Pixels(s)[i]] = true;
      OtFont::Layers entry{static_cast<int>(gid), {}};
      for (int colour = 1; colour < 256; ++colour) {
        if (!used[colour]) continue;
        OtGlyph layer = FromRecord(s, o, colour);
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
  return {{"head", Head(f, true)}, {"hhea", Hhea(f)}, {"maxp", Maxp(f, outlines)}, {"OS/2", Os2(f)},
          {"name", Name(f)},       {"cmap", Cmap(f)}, {"post", Post(f)},            {"hmtx", Hmtx(f)}};
}

}  // namespace fnt
