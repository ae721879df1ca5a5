// What every font reader promises of a font it accepts: bitmaps of the size
// they claim within the readers' limits, and of a font it refuses: a reason.
#pragma once

#include <string>

#include "core/bitmap_font.h"

namespace fuzz {

inline void Check(bool good) {
  if (!good) __builtin_trap();
}

inline void CheckRead(bool read, const core::BitmapFont& font, const std::string& why) {
  if (!read) {
    Check(!why.empty());
    return;
  }
  Check(font.glyphs.size() <= core::kMaxFontGlyphs);
  Check(font.colours.size() % 3 == 0 && font.colours.size() <= 255 * 3);
  const std::size_t colours = font.colours.empty() ? 1 : font.colours.size() / 3;
  std::size_t pixels = 0;
  for (const core::FontGlyph& g : font.glyphs) {
    Check(g.width >= 0 && g.height >= 0 && g.width <= core::kMaxFontGlyphSide && g.height <= core::kMaxFontGlyphSide);
    Check(g.pixels.size() == static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    Check(g.advance >= -core::kMaxFontGlyphSide && g.advance <= core::kMaxFontGlyphSide);
    for (const unsigned char v : g.pixels) Check(v <= colours);
    for (const char32_t cp : g.chars) Check(cp <= 0x10FFFF);
    pixels += g.pixels.size();
  }
  Check(pixels <= core::kMaxFontPixels);
}

}  // namespace fuzz
