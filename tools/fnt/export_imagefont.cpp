// LÖVE image fonts: every glyph with a character in one row, each between
// columns of a separator colour, in its own colours with colour 0
// transparent, and the glyph string love.graphics.newImageFont takes.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/cp437.h"
#include "core/escape.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

// The glyphs placed, in the font's order, each with its character: every
// glyph that stands for a character, one of several characters drawn once
// for each (the glyph string names one character a glyph).
std::vector<std::pair<const Glyph*, char32_t>> Placed(const Font& font) {
  std::vector<std::pair<const Glyph*, char32_t>> placed;
  for (const Glyph& g : font.glyphs)
    if (IsGlyph(g.record))
      for (char32_t cp : g.chars) placed.emplace_back(&g, cp);
  return placed;
}

std::array<unsigned char, 3> Colour(const ExportOptions& o, int index) {
  const std::size_t at = static_cast<std::size_t>(index) * 3;
  return {o.rgb[at], o.rgb[at + 1], o.rgb[at + 2]};
}

}  // namespace

std::string ExportImagefont(const Font& font, const ExportOptions& o) {
  const std::vector<std::pair<const Glyph*, char32_t>> placed = Placed(font);
  // Glyphs on one baseline: the strip as high as the highest glyph top above
  // it and the lowest bottom below it.
  int above = 0, below = 0, width = 1;
  bool used[256] = {};
  for (const auto& [g, cp] : placed) {
    const core::Sprite* s = g->record;
    width += Width(s) + 1;
    if (Height(s) > 0) {
      above = std::max(above, Baseline(*g, o));
      below = std::max(below, Height(s) - Baseline(*g, o));
    }
    for (int i = 0; i < Width(s) * Height(s); ++i) used[Pixels(s)[i]] = true;
  }
  const int height = std::max(1, above + below);

  // The separator: a colour index no glyph uses, its colour none of theirs
  // (the engine tells the separator by its colour), the set's own when it
  // can be, so that the picture cut again gives the set's palette.
  std::array<unsigned char, 768> palette = o.rgb;
  auto distinct = [&](const std::array<unsigned char, 3>& colour) {
    for (int i = 1; i < 256; ++i)
      if (used[i] && Colour(o, i) == colour) return false;
    return true;
  };
  int separator = -1;
  for (int i = 255; i >= 1 && separator < 0; --i)
    if (!used[i] && distinct(Colour(o, i))) separator = i;
  if (separator < 0) {
    for (int i = 255; i >= 1 && separator < 0; --i)
      if (!used[i]) separator = i;
    if (separator < 0) Fail(kFailed, "the glyphs use all 255 colours; none is left for the separator columns");
    // A colour of its own: the first of a walk through the colour cube that
    // no glyph has.
    for (unsigned v = 0xFF00FF;; v = (v * 2654435761u + 12345u) & 0xFFFFFFu) {
      const std::array<unsigned char, 3> c{static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                           static_cast<unsigned char>(v)};
      if (distinct(c)) {
        std::copy(c.begin(), c.end(), palette.begin() + separator * 3);
        break;
      }
    }
  }

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  auto column = [&](int x) {
    for (int r = 0; r < height; ++r) pixels[static_cast<std::size_t>(r * width + x)] = static_cast<std::uint8_t>(separator);
  };
  int x = 0;
  column(x++);
  for (const auto& [g, cp] : placed) {
    const core::Sprite* s = g->record;
    const int top = Height(s) > 0 ? above - Baseline(*g, o) : 0;
    for (int r = 0; r < Height(s); ++r)
      for (int col = 0; col < Width(s); ++col) {
        const int y = top + r;
        if (y >= 0 && y < height)
          pixels[static_cast<std::size_t>(y * width + x + col)] = Pixels(s)[r * Width(s) + col];
      }
    x += Width(s);
    column(x++);
  }
  core::PngImage image;
  image.width = width;
  image.height = height;
  image.type = core::PngImage::kIndexed;
  image.pixels = pixels.data();
  image.palette = palette.data();
  image.entries = 256;
  const std::uint8_t transparent = 0;
  image.alpha = &transparent;
  image.alpha_entries = 1;
  return EncodePng(image, core::PngCompression{});
}

std::string ImagefontCall(const Font& font, const ExportOptions& o, const std::string& picture) {
  std::string glyphs;
  for (const auto& [g, cp] : Placed(font)) glyphs += core::cp437::utf8(cp);
  return "love.graphics.newImageFont(\"" + core::lua_string(picture) + "\", \"" + core::lua_string(glyphs) + "\", " +
         std::to_string(o.spacing) + ")\n";
}

}  // namespace fnt
