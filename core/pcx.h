// PCX pictures of 8 bits in one plane, decoded from their bytes.
#pragma once

#include <cstddef>

#include "core/bitmap.h"
#include "core/picture_limits.h"

namespace core {

// The header's length; the coded scan lines follow it.
constexpr std::size_t kPcxHeaderBytes = 128;

// The longest PCX file read. A picture of the screen's 320 x 240 needs
// under 32 MiB even with the longest scan lines a header allows and every
// byte coded as a run of one.
constexpr std::size_t kMaxPcxFileBytes = std::size_t{64} << 20;

// What a PCX header says about the picture.
struct PcxSize {
  unsigned width = 0, height = 0;
};
// Checks a PCX header (the first header_bytes bytes of a file of file_bytes
// bytes): the format, a sound size, data enough for that size and the
// caller's limits. Null when the picture can be decoded, else why not
// (PcxTooLarge beyond the limits, with the header's size in *size).
const char* CheckPcxHeader(const unsigned char* header, std::size_t header_bytes, std::size_t file_bytes,
                           const PictureLimits& limits, PcxSize* size);
extern const char PcxTooLarge[];
// Decodes a PCX picture of 8 bits per pixel in one plane, run-length
// encoded, held in data[0..size). On success returns a new bitmap and puts
// its palette into Palette (256 entries of red, green, blue, 0 to 63); on
// failure returns NULL, leaves Palette alone and, when why is given, points
// it at a few words saying why (PcxNoMemory when memory ran out). The
// header is checked first, as CheckPcxHeader does, and the pixels are
// allocated only for a picture within `limits`.
LINEAR_BITMAP* DecodePCX(const unsigned char* data, std::size_t size, unsigned char* Palette, const char** why,
                         const PictureLimits& limits = {}, PcxSize* header_size = nullptr);
extern const char PcxNoMemory[];
// The palette of a PCX file of at least its 128-byte header, as the file
// holds it, 0 to 255: the 256-colour block at the end of a version 5 file,
// else the header's 16 colours and black. DecodePCX's palette is this
// divided by 4.
void PCXColours(const unsigned char* data, std::size_t size, unsigned char* Colours);

}  // namespace core
