// OTB: an OpenType font of bitmaps only (EBDT and EBLC), one strike at the
// native size, with the same character map and metrics as the TrueType
// font, for GTK's Pango and for terminals.
#include <algorithm>

#include "tools/fnt/opentype.h"

namespace fnt {

namespace {

// The strike's metrics are signed bytes, its advances and sizes unsigned ones.
bool FitsSigned(int v) { return v >= -128 && v <= 127; }

}  // namespace

std::string ExportOtb(core::Sprite* const* fonts, const ExportOptions& o) {
  const OtFont f = PlanFont(fonts, o, false);
  const int n = static_cast<int>(f.glyphs.size());

  // EBDT: each glyph as image format 1, small metrics and byte-aligned rows
  // of its drawn box. A glyph that draws nothing gets one blank pixel, so
  // that it still has an image and its advance.
  core::sfnt::Writer ebdt;
  ebdt.U16(2), ebdt.U16(0);
  std::vector<std::uint32_t> offsets;
  int width_max = 0, min_origin_sb = 127, min_advance_sb = 127, max_before_bl = -128, min_after_bl = 127;
  for (const OtGlyph& g : f.glyphs) {
    offsets.push_back(static_cast<std::uint32_t>(ebdt.size() - 4));
    const bool draws = g.Draws();
    const int w = draws ? g.x1 - g.x0 : 1, h = draws ? g.y1 - g.y0 : 1;
    const int bx = draws ? g.x0 : 0, by = draws ? g.y1 : 1;
    if (g.advance > 255 || !FitsSigned(bx) || !FitsSigned(by) || !FitsSigned(by - h))
      Fail(kFailed, "the bitmap font takes advances up to 255 and glyphs within 127 pixels of the baseline; %s needs more",
           g.name.c_str());
    ebdt.U8(static_cast<unsigned>(h)), ebdt.U8(static_cast<unsigned>(w));
    ebdt.U8(static_cast<unsigned>(bx) & 0xff), ebdt.U8(static_cast<unsigned>(by) & 0xff);
    ebdt.U8(static_cast<unsigned>(g.advance));
    for (int r = 0; r < h; ++r)
      for (int b = 0; b < (w + 7) / 8; ++b) {
        unsigned v = 0;
        for (int bit = 0; bit < 8 && draws; ++bit) {
          const int c = b * 8 + bit;
          // Mask row and column of this pixel of the drawn box.
          const int mc = g.x0 - g.left + c, mr = g.height - 1 - (g.y1 - 1 - r - g.bottom);
          if (c < w && g.mask[static_cast<std::size_t>(mr * g.width + mc)]) v |= 0x80u >> bit;
        }
        ebdt.U8(v);
      }
    width_max = std::max(width_max, w);
    min_origin_sb = std::min(min_origin_sb, bx);
    min_advance_sb = std::min(min_advance_sb, g.advance - bx - w);
    max_before_bl = std::max(max_before_bl, by);
    min_after_bl = std::min(min_after_bl, by - h);
  }
  offsets.push_back(static_cast<std::uint32_t>(ebdt.size() - 4));

  // EBLC: one strike, one index subtable of format 1 (an offset a glyph).
  auto line_metrics = [&](core::sfnt::Writer* w) {
    w->U8(static_cast<unsigned>(std::min(f.ascent, 127))), w->U8(static_cast<unsigned>(-std::min(f.descent, 128)) & 0xff);
    w->U8(static_cast<unsigned>(std::min(width_max, 255)));
    w->U8(1), w->U8(0), w->U8(0);  // an upright caret
    w->U8(static_cast<unsigned>(min_origin_sb) & 0xff), w->U8(static_cast<unsigned>(std::max(-128, min_advance_sb)) & 0xff);
    w->U8(static_cast<unsigned>(max_before_bl) & 0xff), w->U8(static_cast<unsigned>(min_after_bl) & 0xff);
    w->U8(0), w->U8(0);
  };
  if (f.ppem > 255) Fail(kFailed, "the bitmap font's strike is at most 255 pixels; these glyphs need %d", f.ppem);
  constexpr std::uint32_t kArrayAt = 8 + 48;
  core::sfnt::Writer index;
  index.U16(0), index.U16(static_cast<unsigned>(n - 1)), index.U32(8);
  index.U16(1), index.U16(1), index.U32(4);
  for (std::uint32_t off : offsets) index.U32(off);
  core::sfnt::Writer eblc;
  eblc.U16(2), eblc.U16(0), eblc.U32(1);
  eblc.U32(kArrayAt), eblc.U32(static_cast<std::uint32_t>(index.size())), eblc.U32(1), eblc.U32(0);
  line_metrics(&eblc);
  line_metrics(&eblc);
  eblc.U16(0), eblc.U16(static_cast<unsigned>(n - 1));
  eblc.U8(static_cast<unsigned>(f.ppem)), eblc.U8(static_cast<unsigned>(f.ppem));
  eblc.U8(1), eblc.U8(1);  // one bit a pixel, horizontal metrics
  eblc.bytes += index.bytes;

  std::vector<core::sfnt::Table> tables = SharedTables(f, nullptr);
  tables.push_back({"EBDT", ebdt.bytes});
  tables.push_back({"EBLC", eblc.bytes});
  return core::sfnt::Assemble(std::move(tables));
}

}  // namespace fnt
