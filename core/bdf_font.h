// BDF 2.1 (X11's text bitmap font format) read into a BitmapFont.
#pragma once

#include <cstddef>
#include <string>

#include "core/bitmap_font.h"

namespace core {

// Whether the bytes start as a BDF file does ("STARTFONT").
bool IsBdf(const unsigned char* data, std::size_t size);
// Reads a whole BDF file; false with *why (one short phrase) when it is not
// a sound one. Codes map to Unicode by the font's character set.
bool ReadBdf(const unsigned char* data, std::size_t size, BitmapFont* font, std::string* why);

}  // namespace core
