/*
 * Sets 320 x 240 Mode X, recording the geometry for the blits, and loads runs of palette entries.
 */
#include "GAMEDEV/gamedev.h"

#include "platform/machine/vga.h"

namespace gamedev {
// The geometry the blit works with, recorded by the mode set.
int screen_width = 0;
int screen_height = 0;
int row_bytes = 0;
}  // namespace gamedev

void SetModeX() {
  constexpr int kWidth = 320, kHeight = 240;
  vga::set_mode_x(kWidth, kHeight);
  gamedev::screen_width = kWidth;
  gamedev::screen_height = kHeight;
  // Four neighbouring pixels share one offset, one in each plane, so a row takes 320 / 4 = 80
  // bytes.
  gamedev::row_bytes = kWidth / 4;
}

void SetVGAPaletteBlock(const unsigned char* Palette, int Start, int Length) {
  // Palette is the whole table, not the block: entry i is read at 3 * i. Start 250 with Length 7
  // is ignored whole, not clipped.
  if (!Palette || Start < 0 || Start > 255 || Length <= 0 || Start + Length > 256) return;
  for (int i = Start; i < Start + Length; ++i)
    vga::set_dac(static_cast<std::uint8_t>(i), Palette[3 * i], Palette[3 * i + 1], Palette[3 * i + 2]);
}
