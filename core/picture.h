// The one picture decoder: the bytes of a PCX or PNG file, and the largest
// picture the caller takes, give the picture as colour indices with its
// palette, or a refusal that says what was wrong. Each caller words the
// refusal its own way; none looks at the formats itself.
#pragma once

#include <cstddef>
#include <vector>

#include "core/picture_limits.h"

namespace core {

enum class PictureKind { kPcx, kPng };

// Which formats the bytes are taken as.
enum class PictureFormat {
  kPcx,
  kPng,
  kEither,  // a PNG by its signature, else a PCX
};

// The largest picture taken of each format: a caller may take larger PCX
// pictures than PNG ones, whose colours cost four bytes a pixel to number.
struct FormatLimits {
  PictureLimits pcx, png;
  FormatLimits() = default;
  FormatLimits(const PictureLimits& both) : pcx(both), png(both) {}  // NOLINT: one for both is the usual case
  FormatLimits(const PictureLimits& pcx_limits, const PictureLimits& png_limits) : pcx(pcx_limits), png(png_limits) {}
};

// Colour 0 is the background, every other index ink.
struct Picture {
  PictureKind kind = PictureKind::kPcx;
  unsigned width = 0, height = 0;
  std::vector<unsigned char> pixels;  // width * height colour indices, rows from the top
  unsigned char palette[768] = {};    // 256 entries of red, green, blue, 0 to 63 (the display's levels)
  unsigned char palette8[768] = {};   // the same entries as the file holds them, 0 to 255
};

struct PictureRefusal {
  enum Why {
    kNone,            // not refused
    kBad,             // not a sound file of its kind; `reason` says why in a few words
    kTooLarge,        // beyond the caller's limits; `width`, `height` from the header
    kTooManyColours,  // `colours` besides the background, more than 255 (a PNG)
    kNoMemory,
  };
  Why why = kNone;
  PictureKind kind = PictureKind::kPcx;  // what the bytes were taken as
  unsigned width = 0, height = 0;        // the header's size, where it gave one
  unsigned long colours = 0;
  char reason[96] = {};
  explicit operator bool() const { return why != kNone; }
};

// The bytes of a file's start that JudgePictureHeader needs.
extern const std::size_t kPictureHeaderBytes;

// Whether the picture of a file of `file_bytes` bytes whose first `size`
// bytes are these could be taken, as far as its header tells: a refusal
// only for what DecodePicture would refuse of the whole file. Nothing is
// allocated.
PictureRefusal JudgePictureHeader(const unsigned char* data, std::size_t size, std::size_t file_bytes,
                                  PictureFormat format, const FormatLimits& limits);

// Where a picture's rows go as they are decoded: Begin once with the size,
// then Row for each row from the top, in order, then End with the palette
// as the file holds it (256 entries of red, green, blue, 0 to 255). Rows
// may have been given before a refusal: they count only when the decoding
// is not refused.
class PictureRows {
 public:
  virtual void Begin(PictureKind kind, unsigned width, unsigned height) = 0;
  virtual void Row(unsigned y, const unsigned char* indices) = 0;  // `width` colour indices
  virtual void End(const unsigned char* palette8) = 0;

 protected:
  ~PictureRows() = default;
};

// Decodes the picture held in data[0..size) row by row, for a caller that
// keeps only some of its rows: the decoder itself holds about a row. The
// header is judged first; refusals are those of DecodePicture.
PictureRefusal DecodePictureRows(const unsigned char* data, std::size_t size, PictureFormat format,
                                 const FormatLimits& limits, PictureRows* rows);

// Decodes the picture held in data[0..size) into *out, all or nothing: on a
// refusal *out is left as it was. The header is judged first, and nothing is
// allocated for the pixels of a picture beyond the limits. The formats'
// rules are in core/pcx.h and core/png_picture.h.
PictureRefusal DecodePicture(const unsigned char* data, std::size_t size, PictureFormat format,
                             const FormatLimits& limits, Picture* out);

}  // namespace core
