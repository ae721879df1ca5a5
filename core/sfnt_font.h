// OpenType and TrueType fonts through FreeType: a bitmap strike (EBDT and
// EBLC, as in an OTB font) as it is stored, or the outlines rasterised at a
// pixel size, monochrome and hinted as FreeType draws them for a screen.
#pragma once

#include <cstddef>
#include <string>

#include "core/bitmap_font.h"

namespace core {

// Whether the bytes start as an sfnt font (TrueType, OpenType, a collection,
// WOFF or WOFF2) does.
bool IsSfnt(const unsigned char* data, std::size_t size);

struct SfntRequest {
  int size = 0;                    // pixels; 0: the font's only strike
  char32_t first = 0, last = 0x10FFFF;  // the characters taken
};

// Reads the font's glyphs for the characters of its Unicode character map
// within [first, last]: from the strike of `size` pixels when it has one,
// else its outlines at `size` pixels. False with *why when FreeType cannot
// read it, or when no size is given and the font has no single strike.
// Memory running out ends the program through the new handler when one is
// set, else throws std::bad_alloc.
bool ReadSfnt(const unsigned char* data, std::size_t size, const SfntRequest& request, BitmapFont* font,
              std::string* why);

}  // namespace core
