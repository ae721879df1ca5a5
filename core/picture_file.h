// Reading a PCX or PNG picture's file with its header judged first: a
// picture the caller cannot take is refused having read no more than that.
#pragma once

#include <cstddef>
#include <string>

#include "core/picture_limits.h"
#include "core/read_file.h"

namespace core {

// Which formats a file is judged as.
enum class PictureFormat {
  kPng,     // a PNG's header only; anything else is read for the decoder to say
  kEither,  // a PNG by its signature, else a PCX
};

// What the header said when it refused the picture.
struct PictureHeader {
  bool png = false;                // it was judged as a PNG
  unsigned width = 0, height = 0;  // the size it gives, when it gives one
  const char* bad = nullptr;       // a PCX header's fault, as CheckPcxHeader says it
};

// read_file_judged for a picture of at most `most` bytes: a PNG's header by
// PngFits against `png`, a PCX's by CheckPcxHeader against `pcx`.
// kRefused, with *header telling why, when the header rules it out.
ReadResult read_picture_file(const char* name, std::size_t most, PictureFormat format, const PictureLimits& pcx,
                             const PictureLimits& png, std::string* bytes, PictureHeader* header, std::string* why);

}  // namespace core
