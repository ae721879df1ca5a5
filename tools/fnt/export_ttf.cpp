// TrueType: each glyph's ink traced along the pixel edges into contours of
// whole font pixels, so that at the native size and its whole multiples
// every glyph covers exactly its pixels. With colour, COLR (version 0) and
// CPAL draw each glyph as one layer per colour it was cut in.
#include <algorithm>

#include "core/pixel_outline.h"
#include "tools/fnt/opentype.h"

namespace fnt {

namespace {

// TrueType's point flags.
constexpr unsigned kOnCurve = 1, kXShort = 2, kYShort = 4, kRepeat = 8, kXSame = 16, kYSame = 32;

// One glyph's description in glyf: its contours, no instructions.
std::string GlyphData(const OtFont& f, const OtGlyph& g, OutlineCounts* counts) {
  if (!g.Draws()) return "";
  const std::vector<core::pixel_outline::Contour> contours = core::pixel_outline::Trace(g.width, g.height, g.mask);
  core::sfnt::Writer w;
  w.I16(static_cast<int>(contours.size()));
  w.I16(g.x0 * f.unit), w.I16(g.y0 * f.unit), w.I16(g.x1 * f.unit), w.I16(g.y1 * f.unit);
  int points = 0;
  for (const core::pixel_outline::Contour& c : contours) {
    points += static_cast<int>(c.size());
    w.U16(static_cast<unsigned>(points - 1));
  }
  w.U16(0);  // no instructions
  counts->points = std::max(counts->points, points);
  counts->contours = std::max(counts->contours, static_cast<int>(contours.size()));

  std::vector<unsigned> flags;
  core::sfnt::Writer xs, ys;
  auto coordinate = [](core::sfnt::Writer* out, int delta, unsigned shortf, unsigned same, unsigned* flag) {
    if (delta == 0) {
      *flag |= same;
    } else if (delta > -256 && delta < 256) {
      *flag |= shortf | (delta > 0 ? same : 0);
      out->U8(static_cast<unsigned>(std::abs(delta)));
    } else {
      out->I16(delta);
    }
  };
  int px = 0, py = 0;
  for (const core::pixel_outline::Contour& c : contours)
    for (const core::pixel_outline::Point& p : c) {
      const int x = (g.left + p.x) * f.unit, y = (g.bottom + p.y) * f.unit;
      unsigned flag = kOnCurve;
      coordinate(&xs, x - px, kXShort, kXSame, &flag);
      coordinate(&ys, y - py, kYShort, kYSame, &flag);
      flags.push_back(flag);
      px = x, py = y;
    }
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
  w.Pad4();
  return w.bytes;
}

std::vector<core::sfnt::Table> OutlineTables(const OtFont& f, OutlineCounts* counts) {
  core::sfnt::Writer glyf, loca;
  for (const OtGlyph& g : f.glyphs) {
    loca.U32(static_cast<std::uint32_t>(glyf.size()));
    glyf.bytes += GlyphData(f, g, counts);
  }
  loca.U32(static_cast<std::uint32_t>(glyf.size()));
  return {{"glyf", glyf.bytes}, {"loca", loca.bytes}};
}

std::vector<core::sfnt::Table> ColourTables(const OtFont& f, const unsigned char* rgb) {
  core::sfnt::Writer colr, layers;
  unsigned layer_count = 0;
  for (const OtFont::Layers& l : f.colour) layer_count += static_cast<unsigned>(l.layers.size());
  colr.U16(0);
  colr.U16(static_cast<unsigned>(f.colour.size()));
  colr.U32(14);
  colr.U32(static_cast<std::uint32_t>(14 + 6 * f.colour.size()));
  colr.U16(layer_count);
  unsigned first = 0;
  for (const OtFont::Layers& l : f.colour) {
    colr.U16(static_cast<unsigned>(l.base)), colr.U16(first), colr.U16(static_cast<unsigned>(l.layers.size()));
    first += static_cast<unsigned>(l.layers.size());
    for (const auto& [gid, colour] : l.layers) layers.U16(static_cast<unsigned>(gid)), layers.U16(static_cast<unsigned>(colour));
  }
  // One palette of all 256 colours, so that a layer's entry is its colour index.
  core::sfnt::Writer cpal;
  cpal.U16(0), cpal.U16(256), cpal.U16(1), cpal.U16(256), cpal.U32(14), cpal.U16(0);
  for (int i = 0; i < 256; ++i) cpal.U8(rgb[i * 3 + 2]), cpal.U8(rgb[i * 3 + 1]), cpal.U8(rgb[i * 3]), cpal.U8(255);
  return {{"COLR", colr.bytes + layers.bytes}, {"CPAL", cpal.bytes}};
}

}  // namespace

std::string ExportTtf(core::Sprite* const* fonts, const ExportOptions& o) {
  const OtFont f = PlanFont(fonts, o, o.colour);
  OutlineCounts counts;
  std::vector<core::sfnt::Table> tables = OutlineTables(f, &counts);
  for (core::sfnt::Table& t : SharedTables(f, &counts)) tables.push_back(std::move(t));
  if (o.colour)
    for (core::sfnt::Table& t : ColourTables(f, o.rgb.data())) tables.push_back(std::move(t));
  return core::sfnt::Assemble(std::move(tables));
}

}  // namespace fnt
