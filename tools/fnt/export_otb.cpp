// OTB: an OpenType font of bitmaps only (EBDT and EBLC), one strike at the
// native size, with the same character map and metrics as the TrueType
// font, for GTK's Pango and for terminals.
#include <algorithm>

#include "tools/fnt/opentype.h"
#include "tools/fnt/ot_tables.h"

namespace fnt {

namespace {

// The strike's metrics are signed bytes, its advances and sizes unsigned ones.
bool FitsSigned(int v) { return v >= -128 && v <= 127; }

}  // namespace

std::string ExportOtb(const Font& font, const ExportOptions& o) {
  const OtFont f = PlanFont(font, o, false);
  const int n = static_cast<int>(f.glyphs.size());

  // EBDT: each glyph as image format 1, small metrics and byte-aligned rows
  // of its drawn box. A glyph that draws nothing gets one blank pixel, so
  // that it still has an image and its advance.
  ot::Ebdt ebdt;
  int width_max = 0, min_origin_sb = 127, min_advance_sb = 127, max_before_bl = -128, min_after_bl = 127;
  for (const OtGlyph& g : f.glyphs) {
    const bool draws = g.Draws();
    const int w = draws ? g.x1 - g.x0 : 1, h = draws ? g.y1 - g.y0 : 1;
    const int bx = draws ? g.x0 : 0, by = draws ? g.y1 : 1;
    if (g.advance > 255 || !FitsSigned(bx) || !FitsSigned(by) || !FitsSigned(by - h))
      Fail(kFailed, "the bitmap font takes advances up to 255 and glyphs within 127 pixels of the baseline; %s needs more",
           g.name.c_str());
    ot::GlyphBitmap bitmap;
    bitmap.smallMetrics = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(w), static_cast<std::int8_t>(bx),
                           static_cast<std::int8_t>(by), static_cast<std::uint8_t>(g.advance)};
    for (int r = 0; r < h; ++r)
      for (int b = 0; b < (w + 7) / 8; ++b) {
        unsigned v = 0;
        for (int bit = 0; bit < 8 && draws; ++bit) {
          const int c = b * 8 + bit;
          // Mask row and column of this pixel of the drawn box.
          const int mc = g.x0 - g.left + c, mr = g.height - 1 - (g.y1 - 1 - r - g.bottom);
          if (c < w && g.mask[static_cast<std::size_t>(mr * g.width + mc)]) v |= 0x80u >> bit;
        }
        bitmap.imageData.push_back(static_cast<char>(v));
      }
    ebdt.glyphs.push_back(std::move(bitmap));
    width_max = std::max(width_max, w);
    min_origin_sb = std::min(min_origin_sb, bx);
    min_advance_sb = std::min(min_advance_sb, g.advance - bx - w);
    max_before_bl = std::max(max_before_bl, by);
    min_after_bl = std::min(min_after_bl, by - h);
  }

  // EBLC: one strike, one index subtable of format 1 (an offset a glyph).
  if (f.ppem > 255) Fail(kFailed, "the bitmap font's strike is at most 255 pixels; these glyphs need %d", f.ppem);
  ot::SbitLineMetrics line;
  line.ascender = static_cast<std::int8_t>(std::min(f.ascent, 127));
  line.descender = static_cast<std::int8_t>(-std::min(f.descent, 128));
  line.widthMax = static_cast<std::uint8_t>(std::min(width_max, 255));
  line.caretSlopeNumerator = 1, line.caretSlopeDenominator = 0, line.caretOffset = 0;  // an upright caret
  line.minOriginSB = static_cast<std::int8_t>(min_origin_sb);
  line.minAdvanceSB = static_cast<std::int8_t>(std::max(-128, min_advance_sb));
  line.maxBeforeBL = static_cast<std::int8_t>(max_before_bl);
  line.minAfterBL = static_cast<std::int8_t>(min_after_bl);
  ot::Eblc eblc;
  eblc.bitmapSize.hori = eblc.bitmapSize.vert = line;
  eblc.bitmapSize.startGlyphIndex = 0;
  eblc.bitmapSize.endGlyphIndex = FitU16(n - 1, "last glyph id of the strike");
  eblc.bitmapSize.ppemX = eblc.bitmapSize.ppemY = static_cast<std::uint8_t>(f.ppem);
  eblc.bitmapSize.bitDepth = 1;
  eblc.bitmapSize.flags = 1;  // horizontal metrics
  eblc.indexSubTable.sbitOffsets = ot::EbdtImageOffsets(ebdt);

  std::vector<core::sfnt::Table> tables = SharedTables(f, nullptr);
  tables.push_back({"EBDT", ot::Serialise(ebdt)});
  tables.push_back({"EBLC", ot::Serialise(eblc)});
  return core::sfnt::Assemble(std::move(tables));
}

}  // namespace fnt
