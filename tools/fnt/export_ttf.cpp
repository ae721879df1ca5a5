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
  d.numberOfContours = FitI16(static_cast<long>(contours.size()), "number of contours of a glyph");
  d.xMin = static_cast<std::int16_t>(g.x0 * f.unit), d.yMin = static_cast<std::int16_t>(g.y0 * f.unit);
  d.xMax = static_cast<std::int16_t>(g.x1 * f.unit), d.yMax = static_cast<std::int16_t>(g.y1 * f.unit);
  for (const core::pixel_outline::Contour& c : contours) {
    for (const core::pixel_outline::Point& p : c) d.points.push_back({(g.left + p.x) * f.unit, (g.bottom + p.y) * f.unit});
    d.endPtsOfContours.push_back(FitU16(static_cast<long>(d.points.size()) - 1, "number of points of a glyph"));
  }
  counts->points = std::max(counts->points, static_cast<int>(d.points.size()));
  counts->contours = std::max(counts->contours, static_cast<int>(contours.size()));
  return d;
}

// TrueType instructions of the control value program.
constexpr std::uint8_t kPushB1 = 0xB0, kPushW1 = 0xB8, kScanCtrl = 0x85, kScanType = 0x8D;

// Every point lies on the pixel grid at the native size and its whole
// multiples, so no glyph needs instructions. What FreeType needs is to know
// that the font is hinted: without any bytecode it runs its auto-hinter,
// which may move rows of pixels that were already right. The control value
// program it then runs only turns on dropout control, so that thin strokes
// stay at sizes between the multiples; at the multiples there is no
// dropout, so it changes no pixel there. gasp says the same to every
// rasterizer: grid-fitting and smoothing at every size.
std::vector<core::sfnt::Table> HintingTables(OutlineCounts* counts) {
  ot::Prep prep;
  // Dropout control at every size up to 255 pixels (SCANCTRL 511), by the
  // rules that leave stubs out (SCANTYPE 5).
  prep.instructions = {kPushW1, 0x01, 0xFF, kScanCtrl, kPushB1, 5, kScanType};
  counts->stack = 1;
  ot::Gasp gasp;
  constexpr std::uint16_t kGridfit = 1, kDoGray = 2, kSymmetricGridfit = 4, kSymmetricSmoothing = 8;
  gasp.gaspRanges = {{0xFFFF, kGridfit | kDoGray | kSymmetricGridfit | kSymmetricSmoothing}};
  return {{"prep", ot::Serialise(prep)}, {"gasp", ot::Serialise(gasp)}};
}

std::vector<core::sfnt::Table> OutlineTables(const OtFont& f, OutlineCounts* counts) {
  ot::Glyf glyf;
  for (const OtGlyph& g : f.glyphs) glyf.glyphs.push_back(GlyphData(f, g, counts));
  ot::GlyfLoca bytes = ot::Serialise(glyf);
  std::vector<core::sfnt::Table> tables = HintingTables(counts);
  tables.push_back({"glyf", std::move(bytes.glyf)});
  tables.push_back({"loca", std::move(bytes.loca)});
  return tables;
}

std::vector<core::sfnt::Table> ColourTables(const OtFont& f, const unsigned char* rgb) {
  ot::Colr colr;
  std::uint16_t first = 0;
  for (const OtFont::Layers& l : f.colour) {
    const std::uint16_t n = FitU16(static_cast<long>(l.layers.size()), "number of layers of a glyph");
    colr.baseGlyphRecords.push_back({FitU16(l.base, "glyph id of a coloured glyph"), first, n});
    first = FitU16(first + n, "number of colour layers");
    for (const auto& [gid, colour] : l.layers)
      colr.layerRecords.push_back({FitU16(gid, "glyph id of a colour layer"), static_cast<std::uint16_t>(colour)});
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
