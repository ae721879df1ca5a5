// PCX pictures of 8 bits in one plane, decoded from their bytes. Callers
// go through DecodePicture (core/picture.h).
#pragma once

#include <cstddef>

#include "core/picture.h"
#include "core/picture_limits.h"

namespace core {

// The header's length; the coded scan lines follow it.
constexpr std::size_t kPcxHeaderBytes = 128;

// The longest PCX file read. A picture of the screen's 320 x 240 needs
// under 32 MiB even with the longest scan lines a header allows and every
// byte coded as a run of one.
constexpr std::size_t kMaxPcxFileBytes = std::size_t{64} << 20;

// Judges a PCX header (the first header_bytes bytes of a file of file_bytes
// bytes): the format, a sound size, data enough for that size and the
// caller's limits.
PictureRefusal JudgePcxHeader(const unsigned char* header, std::size_t header_bytes, std::size_t file_bytes,
                              const PictureLimits& limits);
// Decodes a PCX picture of 8 bits per pixel in one plane, run-length
// encoded, held in data[0..size), after judging its header as above. The
// palette is the 256-colour block at the end of a version 5 file, else the
// header's 16 colours and black.
// Each row goes to `rows` as soon as it is decoded.
PictureRefusal DecodePcxRows(const unsigned char* data, std::size_t size, const PictureLimits& limits,
                             PictureRows* rows);

}  // namespace core
