// The one picture decoder: PCX or PNG bytes to colour indices and palettes.
#include "core/picture.h"

#include <new>

#include "core/pcx.h"
#include "core/png_picture.h"

namespace core {

const std::size_t kPictureHeaderBytes = kPcxHeaderBytes > kPngSizeBytes ? kPcxHeaderBytes : kPngSizeBytes;

namespace {
bool TakenAsPng(const unsigned char* data, std::size_t size, PictureFormat format) {
  return format == PictureFormat::kPng || (format == PictureFormat::kEither && IsPng(data, size));
}
}  // namespace

PictureRefusal JudgePictureHeader(const unsigned char* data, std::size_t size, std::size_t file_bytes,
                                  PictureFormat format, const FormatLimits& limits) {
  if (TakenAsPng(data, size, format)) return JudgePngHeader(data, size, file_bytes, limits.png);
  return JudgePcxHeader(data, size, file_bytes, limits.pcx);
}

PictureRefusal DecodePicture(const unsigned char* data, std::size_t size, PictureFormat format,
                             const FormatLimits& limits, Picture* out) {
  const bool png = TakenAsPng(data, size, format);
  try {
    return png ? DecodePng(data, size, limits.png, out) : DecodePcx(data, size, limits.pcx, out);
  } catch (const std::bad_alloc&) {
    PictureRefusal r;
    r.why = PictureRefusal::kNoMemory;
    r.kind = png ? PictureKind::kPng : PictureKind::kPcx;
    return r;
  }
}

}  // namespace core
