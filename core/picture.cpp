// The one picture decoder: PCX or PNG bytes to colour indices and palettes.
#include "core/picture.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/pcx.h"
#include "core/png_picture.h"

namespace core {

// Large enough for either format's judge, since under kEither the format is settled only from
// these same bytes.
const std::size_t kPictureHeaderBytes = kPcxHeaderBytes > kPngSizeBytes ? kPcxHeaderBytes : kPngSizeBytes;

namespace {
// An explicit kPng holds even when the signature is absent, and DecodePngRows then refuses the
// bytes. Under kEither, data shorter than the signature goes to the PCX side.
bool TakenAsPng(const unsigned char* data, std::size_t size, PictureFormat format) {
  return format == PictureFormat::kPng || (format == PictureFormat::kEither && IsPng(data, size));
}
}  // namespace

PictureRefusal JudgePictureHeader(const unsigned char* data, std::size_t size, std::size_t file_bytes,
                                  PictureFormat format, const FormatLimits& limits) {
  if (TakenAsPng(data, size, format)) return JudgePngHeader(data, size, file_bytes, limits.png);
  return JudgePcxHeader(data, size, file_bytes, limits.pcx);
}

PictureRefusal DecodePictureRows(const unsigned char* data, std::size_t size, PictureFormat format,
                                 const FormatLimits& limits, PictureRows* rows) {
  // Settled outside the try so that the handler can still name the kind.
  const bool png = TakenAsPng(data, size, format);
  // Covers the sink as well as the decoders: WholePicture::Begin, called from inside them, may
  // throw while sizing its pixels.
  try {
    return png ? DecodePngRows(data, size, limits.png, rows) : DecodePcxRows(data, size, limits.pcx, rows);
  } catch (const std::bad_alloc&) {
    PictureRefusal r;
    r.why = PictureRefusal::kNoMemory;
    r.kind = png ? PictureKind::kPng : PictureKind::kPcx;
    return r;
  }
}

namespace {
// Every row kept, into a picture.
class WholePicture final : public PictureRows {
 public:
  void Begin(PictureKind kind, unsigned width, unsigned height) override {
    pic.kind = kind;
    pic.width = width;
    pic.height = height;
    // Row copies into this buffer without a bounds check, so Begin has to come first and y must
    // stay below height.
    pic.pixels.resize(std::size_t{width} * height);
  }
  void Row(unsigned y, const unsigned char* indices) override {
    // Rows lie end to end without padding: at width 320, row 2 starts at byte 640.
    std::memcpy(pic.pixels.data() + std::size_t{y} * pic.width, indices, pic.width);
  }
  void End(const unsigned char* palette8) override {
    std::memcpy(pic.palette8, palette8, sizeof pic.palette8);
    // Components are 0 to 255 in the file, 0 to 63 for the display.
    for (std::size_t i = 0; i < sizeof pic.palette; ++i) pic.palette[i] = static_cast<unsigned char>(palette8[i] / 4);
  }
  Picture pic;
};
}  // namespace

PictureRefusal DecodePicture(const unsigned char* data, std::size_t size, PictureFormat format,
                             const FormatLimits& limits, Picture* out) {
  WholePicture whole;
  const PictureRefusal r = DecodePictureRows(data, size, format, limits, &whole);
  // Rows may already have reached `whole` when a refusal comes, so *out is touched only here, and
  // the pixels are moved, not copied.
  if (!r) *out = std::move(whole.pic);
  return r;
}

}  // namespace core
