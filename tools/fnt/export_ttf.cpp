// TrueType: each glyph's ink traced along the pixel edges into contours of
// whole font pixels, so that at the native size and its whole multiples
// every glyph covers exactly its pixels. With colour, COLR (version 0) and
// CPAL draw each glyph as one layer per colour it was cut in.
#include <algorithm>

#include "core/pixel_outline.h"
#include "tools/fnt/opentype.h"
#include "tools/fnt/ot_tables.h"

namespace fnt {

namespace {

// One glyph's description in glyf: its contours, no instructions.
ot::SimpleGlyph GlyphData(const OtFont& f, const OtGlyph& g, OutlineCounts* counts) {
  ot::SimpleGlyph d;
  if (!g.Draws()) return d;
  const std::vector<core::pixel_outline::Contour> contours = core::pixel_outline::Trace(g.width, g.height, g.mask);
  d.numberOfContours = static_cast<std::int16_t>(contours.size());
  d.xMin = static_cast<std::int16_t>(g.x0 * f.unit), d.yMin = static_cast<std::int16_t>(g.y0 * f.unit);
  d.xMax = static_cast<std::int16_t>(g.x1 * f.unit), d.yMax = static_cast<std::int16_t>(g.y1 * f.unit);
  for (const core::pixel_outline::Contour& c : contours) {
    for (const core::pixel_outline::Point& p : c) d.points.push_back({(g.left + p.x) * f.unit, (g.bottom + p.y) * f.unit});
    d.endPtsOfContours.push_back(static_cast<std::uint16_t>(d.points.size() - 1));
  }
  counts->points = std::max(counts->points, static_cast<int>(d.points.size()));
  counts->contours = std::max(counts->contours, static_cast<int>(contours.size()));
  return d;
}

std::vector<core::sfnt::Table> OutlineTables(const OtFont& f, OutlineCounts* counts) {
  ot::Glyf glyf;
  for (const OtGlyph& g : f.glyphs) glyf.glyphs.push_back(GlyphData(f, g, counts));
  ot::GlyfLoca bytes = ot::Serialise(glyf);
  return {{"glyf", std::move(bytes.glyf)}, {"loca", std::move(bytes.loca)}};
}

std::vector<core::sfnt::Table> ColourTables(const OtFont& f, const unsigned char* rgb) {
  ot::Colr colr;
  std::uint16_t first = 0;
  for (const OtFont::Layers& l : f.colour) {
    const auto n = static_cast<std::uint16_t>(l.layers.size());
    colr.baseGlyphRecords.push_back({static_cast<std::uint16_t>(l.base), first, n});
    first = static_cast<std::uint16_t>(first + n);
    for (const auto& [gid, colour] : l.layers)
      colr.layerRecords.push_back({static_cast<std::uint16_t>(gid), static_cast<std::uint16_t>(colour)});
  }
  // One palette of all 256 colours, so that a layer's entry is its colour index.
  ot::Cpal cpal;
  cpal.numPaletteEntries = 256;
  cpal.colorRecordIndices = {0};
  for (int i = 0; i < 256; ++i) cpal.colorRecords.push_back({rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], 255});
  return {{"COLR", ot::Serialise(colr)}, {"CPAL", ot::Serialise(cpal)}};
}

}  // namespace

std::string ExportTtf(const Font& font, const ExportOptions& o) {
  const OtFont f = PlanFont(font, o, o.colour);
  OutlineCounts counts;
  std::vector<core::sfnt::Table> tables = OutlineTables(f, &counts);
  for (core::sfnt::Table& t : SharedTables(f, &counts)) tables.push_back(std::move(t));
  if (o.colour)
    for (core::sfnt::Table& t : ColourTables(f, o.rgb.data())) tables.push_back(std::move(t));
  return core::sfnt::Assemble(std::move(tables));
}

}  // namespace fnt
