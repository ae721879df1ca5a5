// Reading a PCX or PNG picture's file with its header judged first: a
// picture the caller cannot take is refused having read no more than that.
#pragma once

#include <cstddef>
#include <string>

#include "core/picture.h"
#include "core/read_file.h"

namespace core {

// read_file_judged for a picture of at most `most` bytes taken as `format`:
// kRefused, with *refusal saying why, when JudgePictureHeader rules it out.
ReadResult read_picture_file(const char* name, std::size_t most, PictureFormat format, const FormatLimits& limits,
                             std::string* bytes, PictureRefusal* refusal, std::string* why);

}  // namespace core
