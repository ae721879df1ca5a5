// PCX pictures of 8 bits in one plane, decoded from their bytes.
#pragma once

#include <cstddef>

#include "core/bitmap.h"

// The header's length; the coded scan lines follow it.
constexpr std::size_t kPcxHeaderBytes = 128;

// Decodes a PCX picture of 8 bits per pixel in one plane, run-length
// encoded, held in data[0..size). On success returns a new bitmap and puts
// its palette into Palette (256 entries of red, green, blue, 0 to 63); on
// failure returns NULL, leaves Palette alone and, when why is given, points
// it at a few words saying why (PcxNoMemory when memory ran out).
LINEAR_BITMAP* DecodePCX(const unsigned char* data, std::size_t size, unsigned char* Palette, const char** why);
extern const char PcxNoMemory[];
