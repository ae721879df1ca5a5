// PSF2 for the Linux console: 256 glyphs at their code page 437 positions in
// a cell as wide and high as the glyphs need, and a Unicode table that maps
// each glyph but slot 0 to its character.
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

std::string ExportPsf(core::Sprite* const* fonts, const ExportOptions& o) {
  // Glyphs share a baseline: each is placed so that its baseline row meets
  // the cell's, the cell's own being the lowest that every glyph's top fits
  // above. With the default baseline (each glyph's height) the glyphs stand
  // on the cell's bottom row and the cell is the tallest glyph's height.
  int width = 1, cell_base = 0;
  for (int c = 0; c < 256; ++c)
    if (IsGlyph(fonts[c])) {
      width = std::max(width, Width(fonts[c]));
      if (Height(fonts[c]) > 0) cell_base = std::max(cell_base, Baseline(fonts[c], o));
    }
  int height = 1;
  for (int c = 0; c < 256; ++c)
    if (IsGlyph(fonts[c]) && Height(fonts[c]) > 0)
      height = std::max(height, cell_base - Baseline(fonts[c], o) + Height(fonts[c]));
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
  U32(&out, 256);
  U32(&out, static_cast<std::uint32_t>(charsize));
  U32(&out, static_cast<std::uint32_t>(height));
  U32(&out, static_cast<std::uint32_t>(width));
  for (int c = 0; c < 256; ++c) {
    std::string cell(static_cast<std::size_t>(charsize), '\0');
    const core::Sprite* s = fonts[c];
    if (IsGlyph(s)) {
      const int w = Width(s), h = Height(s), top = cell_base - Baseline(s, o);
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
  for (int c = 0; c < 256; ++c) {
    if (IsGlyph(fonts[c]) && HasCharacter(c)) out += core::cp437::utf8(core::cp437::to_unicode(static_cast<std::uint8_t>(c)));
    out.push_back('\xff');
  }
  return out;
}

}  // namespace fnt
