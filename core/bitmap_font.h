// An imported bitmap font, as every font reader gives it: its glyphs with
// the characters they stand for, their bitmaps placed on the baseline by
// their bearings and advance, the font's ascent and descent, its names, and
// its colours when it has more than one ink.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace core {

struct FontGlyph {
  // The Unicode code points the glyph stands for, the first its own; empty
  // when the font says of none.
  std::vector<char32_t> chars;
  std::string name;           // the font's own name for it, when it has one
  int width = 0, height = 0;  // the bitmap's size
  int left = 0;               // columns from the origin to the bitmap's left column
  int top = 0;                // rows from the bitmap's top row down to the baseline
  int advance = 0;            // columns from this origin to the next
  std::vector<unsigned char> pixels;  // width * height, row by row: 0 blank, else a colour (1 for plain ink)
  unsigned char Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

struct BitmapFont {
  const char* format = "";  // "BDF", "PCF", ...: what the file was read as
  std::string name, family, style, version, copyright, licence;
  std::string designer, designer_url, licence_url;
  int ascent = 0, descent = 0;  // rows above and below the baseline
  std::vector<FontGlyph> glyphs;
  // The ink colours, 8-bit red, green, blue each, colour 1 first; empty
  // when the font has one ink (colour 1).
  std::vector<unsigned char> colours;
};

// What a reader takes on before refusing: more glyphs, wider or taller
// bitmaps, or more pixels in all than any font for a screen has.
constexpr std::size_t kMaxFontGlyphs = std::size_t{1} << 17;
constexpr int kMaxFontGlyphSide = 1024;
constexpr std::size_t kMaxFontPixels = std::size_t{1} << 26;
// The most a font file, or what a gzipped one unpacks to, may hold.
constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;

// Keeps count of the pixels a reader has taken on, refusing past the limit.
class PixelBudget {
 public:
  // False when a bitmap of w x h is beyond the limits.
  bool Take(long w, long h) {
    if (w < 0 || h < 0 || w > kMaxFontGlyphSide || h > kMaxFontGlyphSide) return false;
    used_ += static_cast<std::size_t>(w * h);
    return used_ <= kMaxFontPixels;
  }

 private:
  std::size_t used_ = 0;
};

}  // namespace core
