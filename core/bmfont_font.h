// AngelCode BMFont: the text descriptor and its PNG pages read into a
// BitmapFont, the glyphs' colours kept as its colours.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/bitmap_font.h"
#include "core/picture.h"

namespace core {

// Whether the bytes start as a BMFont text descriptor does ("info ").
bool IsBmfont(const unsigned char* data, std::size_t size);

struct BmfontChar {
  long id = 0, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0, chnl = 15;
};
struct BmfontDescriptor {
  std::string face;
  int bold = 0, italic = 0;
  long line_height = 0, base = 0;
  std::vector<std::string> pages;  // file names by page id, as the descriptor gives them
  std::vector<BmfontChar> chars;
};

// Reads the descriptor; false with *why when it is not a sound one.
bool ReadBmfontDescriptor(const unsigned char* data, std::size_t size, BmfontDescriptor* d, std::string* why);
// Whether a page's name stays inside the descriptor's folder: not empty,
// not absolute, no ".." part.
bool IsPlainPageName(const std::string& name);
// The largest page taken.
constexpr PictureLimits kBmfontPageLimits{8192, 8192, std::size_t{1} << 24};
// The font of a descriptor and its pages, decoded, in page id order: each
// glyph the pixels of its rectangle; colours told apart by their 8-bit red,
// green and blue, the transparent ones the background. False with *why for
// a rectangle outside its page or more than 255 ink colours.
bool BuildBmfont(const BmfontDescriptor& d, const std::vector<Picture>& pages, BitmapFont* font, std::string* why);

}  // namespace core
