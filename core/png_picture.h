// PNG pictures as colour indices and a palette, the form in which both
// programs take a picture: colour 0 is the background, every other index
// ink. Callers go through DecodePicture (core/picture.h).
#pragma once

#include <cstddef>

#include "core/picture.h"
#include "core/picture_limits.h"

namespace core {

// Whether the bytes start with the PNG signature.
bool IsPng(const unsigned char* data, std::size_t size);

// The bytes of a PNG file that give the picture's size: the signature and
// the header chunk's length, type, width, height, depth and colour type.
constexpr std::size_t kPngSizeBytes = 26;
// Judges a PNG file of `file_bytes` bytes whose first `size` bytes are
// these, as far as they tell: a refusal, with its width and height, only
// for a picture DecodePng would refuse as too large (what libpng refuses
// itself, and what the file's data cannot hold, are left to DecodePng).
PictureRefusal JudgePngHeader(const unsigned char* data, std::size_t size, std::size_t file_bytes,
                              const PictureLimits& limits);

// Decodes the PNG held in data[0..size), handing its rows to `rows`.
//
// Indexed pictures keep their indices, the palette from PLTE (entries it does
// not give are black); when tRNS makes an entry other than 0 fully
// transparent, the lowest such entry trades places with entry 0, in the
// pixels and the palette, so that transparency is colour 0. With no entry
// transparent and no pixel of index 0, the top-left pixel's index trades
// places with 0 the same way, so that the background is colour 0.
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
// Once the picture's rows are read, nothing more of the compressed stream is
// inflated: what follows them is not needed, however much it would give.
//
// The rows go to `rows` one at a time as they are read from a file that is
// not interlaced, so that only a row's worth of libpng's output is held;
// what the numbering needs to know of the whole picture first (index 0 used,
// a pixel transparent) is found by a first reading that stops once it knows.
PictureRefusal DecodePngRows(const unsigned char* data, std::size_t size, const PictureLimits& limits,
                             PictureRows* rows);

}  // namespace core
