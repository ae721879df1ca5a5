// PSF1 and PSF2 (the Linux console's fonts) with their Unicode tables, read
// into a BitmapFont. A gzipped file is unpacked by the caller.
#pragma once

#include <cstddef>
#include <string>

#include "core/bitmap_font.h"

namespace core {

// Whether the bytes start with PSF1's or PSF2's signature.
bool IsPsf(const unsigned char* data, std::size_t size);
// Reads a whole PSF file; false with *why when it is not a sound one.
// Without a Unicode table, glyph N stands for code page 437's character N
// (as the console shows a font without one); the baseline is found under
// the ink of the capital letters.
bool ReadPsf(const unsigned char* data, std::size_t size, BitmapFont* font, std::string* why);

}  // namespace core
