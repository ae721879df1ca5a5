// The colours of the picture a set was cut from, at the file's full 8 bits
// (a PCX's palette, a PNG's palette or its colours as the PNG import
// numbers them), for outputs that would otherwise widen the set's 6 bits.
#include <cstring>

#include "GAMEDEV/gamedev.h"
#include "core/png_picture.h"
#include "tools/fnt/fnt.h"

namespace fnt {

void LoadPicturePalette(const std::string& path, unsigned char* pal8) {
  std::string bytes;
  ReadInput(path, kMaxPcxFileBytes, false, &bytes);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const char* name = path.c_str();
  if (IsPng(data, bytes.size())) {
    // Numbering a PNG's colours needs its pixels: as large as cut takes.
    const PngLimits limits{INT16_MAX, UINT16_MAX, std::size_t{1} << 24};
    PngPicture picture;
    const PngResult r = DecodePNG(data, bytes.size(), limits, &picture);
    switch (r.status) {
      case PngStatus::kOk: break;
      case PngStatus::kNoMemory: Fail(kFailed, "out of memory reading %s", name);
      case PngStatus::kBad: Fail(kFailed, "%s is not a picture glyphster can read (%s)", name, r.reason);
      case PngStatus::kTooManyColours:
        Fail(kFailed, "%s has too many colours: %lu, at most 255 besides the background", name, r.colours);
      case PngStatus::kTooLarge: Fail(kFailed, "%s is too large a picture: %u x %u", name, r.width, r.height);
    }
    std::memcpy(pal8, picture.palette8, sizeof picture.palette8);
    return;
  }
  unsigned char pal6[768];
  const char* bad = nullptr;
  LINEAR_BITMAP* bm = DecodePCX(data, bytes.size(), pal6, &bad);
  if (!bm) {
    if (bad == PcxNoMemory) Fail(kFailed, "out of memory reading %s", name);
    Fail(kFailed, "%s is not a picture glyphster can read (%s)", name, bad);
  }
  FreeBitmap(bm);
  PCXPalette8(data, bytes.size(), pal8);
}

}  // namespace fnt
