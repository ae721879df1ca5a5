// PSF2 for the Linux console: 256 glyphs at their slots in a cell as wide
// and high as the glyphs need (512 when merged sets bring more), and a
// Unicode table that maps each glyph to all its characters.
#include <algorithm>
#include <cstdint>

#include "core/cp437.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {
// The Linux console's cell limit, and about the largest font kbd's tools read.
constexpr int kMaxConsoleCell = 32;

void U32(std::string* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

std::string ExportPsf(const Font& font, const ExportOptions& o) {
  // Glyphs share a baseline: each is placed so that its baseline row meets
  // the cell's, the cell's own being the lowest that every glyph's top fits
  // above. With the default baseline (each glyph's height) the glyphs stand
  // on the cell's bottom row and the cell is the tallest glyph's height.
  int width = 1, cell_base = 0;
  for (const Glyph& g : font.glyphs)
    if (IsGlyph(g.record)) {
      width = std::max(width, Width(g.record));
      if (Height(g.record) > 0) cell_base = std::max(cell_base, Baseline(g, o));
    }
  int height = 1;
  for (const Glyph& g : font.glyphs)
    if (IsGlyph(g.record) && Height(g.record) > 0)
      height = std::max(height, cell_base - Baseline(g, o) + Height(g.record));
  // The console takes 256 glyphs or 512.
  const std::size_t count = font.glyphs.size() <= 256 ? 256 : 512;
  if (font.glyphs.size() > count)
    Fail(kFailed, "the console takes 512 glyphs at most; these sets have %zu", font.glyphs.size());
  // Blank columns at the right keep the console's letters apart.
  width += o.spacing;
  if (width > kMaxConsoleCell || height > kMaxConsoleCell)
    Fail(kFailed, "the console takes cells of %d x %d pixels at most; these glyphs need %d x %d", kMaxConsoleCell,
         kMaxConsoleCell, width, height);
  const int row_bytes = (width + 7) / 8;
  const int charsize = row_bytes * height;

  std::string out;
  out += "\x72\xb5\x4a\x86";
  U32(&out, 0);   // version
  U32(&out, 32);  // header size
  U32(&out, 1);   // flags: a Unicode table follows the glyphs
  U32(&out, static_cast<std::uint32_t>(count));
  U32(&out, static_cast<std::uint32_t>(charsize));
  U32(&out, static_cast<std::uint32_t>(height));
  U32(&out, static_cast<std::uint32_t>(width));
  for (std::size_t i = 0; i < count; ++i) {
    std::string cell(static_cast<std::size_t>(charsize), '\0');
    const Glyph* g = i < font.glyphs.size() ? &font.glyphs[i] : nullptr;
    if (g && IsGlyph(g->record)) {
      const core::Sprite* s = g->record;
      const int w = Width(s), h = Height(s), top = cell_base - Baseline(*g, o);
      const unsigned char* px = Pixels(s);
      for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col)
          if (px[r * w + col] != 0) {
            const std::size_t at = static_cast<std::size_t>((top + r) * row_bytes + col / 8);
            cell[at] = static_cast<char>(static_cast<unsigned char>(cell[at]) | (0x80u >> (col % 8)));
          }
    }
    out += cell;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i < font.glyphs.size() && IsGlyph(font.glyphs[i].record))
      for (char32_t cp : font.glyphs[i].chars) out += core::cp437::utf8(cp);
    out.push_back('\xff');
  }
  return out;
}

}  // namespace fnt
