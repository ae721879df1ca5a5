// The glyph viewer: every cut glyph in code order, at normal and double
// size, with its code and dimensions.
#include "LIBRARY/XLIB/GFX.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "glyphs/glyphs.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"

namespace {
constexpr int kNormalX = 50, kDoubleX = 130, kGlyphY = 40;
constexpr int kTextX = 10, kTextY = 130, kLineStep = 10;

void ClearShownPage() { x_rect_fill(0, 0, ScrnPhysicalPixelWidth, ScrnPhysicalHeight, VisiblePageOffs, 0); }
}  // namespace

void cur_fonts() {
  x_page_flip(0, 0);
  ClearShownPage();
  for (int index = 0; index < 256; ++index) {
    const core::Sprite* glyph = Fonts[index];
    const int sizex = glyph[0], sizey = glyph[1];
    if (sizex == 0) continue;  // empty slots cost no key
    PutSprite(kNormalX, kGlyphY, VisiblePageOffs, glyph);
    x_scale_bm(kDoubleX, kGlyphY, 2 * sizex, 2 * sizey, VisiblePageOffs, glyph);
    XOR_Rectangle(kDoubleX - 1, kGlyphY - 1, static_cast<std::int16_t>(kDoubleX + 2 * sizex),
                  static_cast<std::int16_t>(kGlyphY + 2 * sizey), 255, VisiblePageOffs);
    x_printf(kTextX, kTextY, VisiblePageOffs, 255, "Char:            %d (%c)", index, index);
    x_printf(kTextX, kTextY + kLineStep, VisiblePageOffs, 255, "Length (x size): %d", sizex);
    x_printf(kTextX, kTextY + 2 * kLineStep, VisiblePageOffs, 255, "Width (y size):  %d", sizey);
    x_printf(kTextX, kTextY + 3 * kLineStep, VisiblePageOffs, 255, "Size (x*y +2):   %d", sizex * sizey + 2);
    if (machine::read_key() == keys::kEsc) break;  // the glyph stays until the flip
    ClearShownPage();
  }
  x_page_flip(0, 0);
}
