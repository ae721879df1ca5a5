// A PNG picture as colour indices and a palette, the form in which both
// programs take a picture: colour 0 is the background, every other index ink.
#pragma once

#include <cstddef>
#include <vector>

#include "core/picture_limits.h"

namespace core {

// Whether the bytes start with the PNG signature.
bool IsPng(const unsigned char* data, std::size_t size);


// The largest picture the caller takes; checked from the header, before any
// pixel is decoded.
using PngLimits = PictureLimits;

// The bytes of a PNG file that give the picture's size: the signature and
// the header chunk's length, type, width, height, depth and colour type.
constexpr std::size_t kPngSizeBytes = 26;
// Whether a PNG file of `file_bytes` bytes whose first `size` bytes are
// these is within the limits, as far as they tell: false, with its width and
// height, only for a picture DecodePNG would refuse as too large (what
// libpng refuses itself, and what the file's data cannot hold, are left to
// DecodePNG to say).
bool PngFits(const unsigned char* data, std::size_t size, std::size_t file_bytes, const PngLimits& limits,
             unsigned* width, unsigned* height);

struct PngPicture {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> pixels;  // width * height colour indices, rows from the top
  unsigned char palette[768] = {};    // 256 entries of red, green, blue, 0 to 63 (the display's levels)
  unsigned char palette8[768] = {};   // the same entries at the file's 8 bits
};

enum class PngStatus {
  kOk,
  kBad,             // not a sound PNG; `reason` says why
  kTooLarge,        // larger than the limits; `width`, `height` from the header
  kTooManyColours,  // `colours` besides the background, more than 255
  kNoMemory,
};

struct PngResult {
  PngStatus status = PngStatus::kOk;
  char reason[96] = {};
  unsigned width = 0, height = 0;
  unsigned long colours = 0;
};

// Decodes the PNG held in data[0..size) into *out, all or nothing.
//
// Indexed pictures keep their indices, the palette from PLTE (entries it does
// not give are black); when tRNS makes an entry other than 0 fully
// transparent, the lowest such entry trades places with entry 0, in the
// pixels and the palette, so that transparency is colour 0.
//
// Greyscale and truecolour pictures (any depth, alpha or a tRNS colour key)
// are numbered: the background is the fully transparent pixels when there
// are any (entry 0 black), else the top-left pixel's colour (entry 0 that
// colour); every other colour takes the next index from 1 in the order it
// first appears, rows from the top, each left to right. Colours are told
// apart at 8 bits (16-bit levels by their high byte), partly transparent
// pixels count as their colour. More than 255 colours besides the
// background are refused with their count.
//
// On any status but kOk, *out is left as it was.
PngResult DecodePNG(const unsigned char* data, std::size_t size, const PngLimits& limits, PngPicture* out);

}  // namespace core
