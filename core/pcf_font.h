// PCF (X11's compiled bitmap font format, what bdftopcf writes) read into a
// BitmapFont. A gzipped file is unpacked by the caller.
#pragma once

#include <cstddef>
#include <string>

#include "core/bitmap_font.h"

namespace core {

// Whether the bytes start with PCF's signature.
bool IsPcf(const unsigned char* data, std::size_t size);
// Reads a whole PCF file; false with *why when it is not a sound one.
bool ReadPcf(const unsigned char* data, std::size_t size, BitmapFont* font, std::string* why);

}  // namespace core
