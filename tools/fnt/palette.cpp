// --palette: the colours at their full 8 bits from the picture the set was
// cut from, instead of the set's 6-bit levels widened.
#include <cstring>

#include "core/pcx.h"
#include "core/png_picture.h"
#include "tools/fnt/commands.h"

namespace fnt {

namespace {

// A picture the tool reads: as wide and high as 16-bit sizes go, and no
// more pixels than the largest PCX file the editor reads could hold.
constexpr core::PngLimits kPictureLimits{65535, 65535, std::size_t{64} << 20};

}  // namespace

void PictureColours(const std::string& path, const GlyphSet& set, std::array<unsigned char, 768>* rgb) {
  std::string bytes;
  // Decoded whole, so that only a picture the programs take gives colours:
  // a PNG by its signature, else a PCX. One the header rules out is refused
  // before the rest is read.
  core::PictureHeader header;
  if (!ReadPicture(path, core::PictureLimits{}, kPictureLimits, &bytes, &header)) {
    if (header.png) Fail(kFailed, "%s is too large a picture (%u x %u)", path.c_str(), header.width, header.height);
    Fail(kFailed, "%s is not a picture glyphster can read (%s)", path.c_str(), header.bad);
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  unsigned char levels[768];
  if (header.png) {
    core::PngPicture png;
    const core::PngResult r = core::DecodePNG(data, bytes.size(), kPictureLimits, &png);
    switch (r.status) {
      case core::PngStatus::kOk: break;
      case core::PngStatus::kNoMemory: Fail(kFailed, "out of memory reading %s", path.c_str());
      case core::PngStatus::kTooLarge: Fail(kFailed, "%s is too large a picture (%u x %u)", path.c_str(), r.width, r.height);
      case core::PngStatus::kTooManyColours:
        Fail(kFailed, "%s has too many colours: %lu, at most 255 besides the background", path.c_str(), r.colours);
      case core::PngStatus::kBad: Fail(kFailed, "%s is not a picture glyphster can read (%s)", path.c_str(), r.reason);
    }
    std::memcpy(levels, png.palette, sizeof levels);
    std::memcpy(rgb->data(), png.palette8, sizeof levels);
  } else {
    const char* bad = nullptr;
    core::LINEAR_BITMAP* bm = core::DecodePCX(data, bytes.size(), levels, &bad);
    if (!bm) {
      if (bad == core::PcxNoMemory) Fail(kFailed, "out of memory reading %s", path.c_str());
      Fail(kFailed, "%s is not a picture glyphster can read (%s)", path.c_str(), bad);
    }
    core::FreeBitmap(bm);
    core::PCXColours(data, bytes.size(), rgb->data());
  }
  // Another picture's colours would colour the glyphs wrongly: every colour
  // the glyphs use must be the set's at 6 bits.
  bool used[256] = {};
  for (const core::Sprite* s : set.fonts)
    if (IsGlyph(s))
      for (int i = 0; i < Width(s) * Height(s); ++i) used[Pixels(s)[i]] = true;
  for (int c = 1; c < 256; ++c) {
    if (!used[c]) continue;
    const unsigned char* p = &levels[c * 3];
    const unsigned char* q = &set.pal[c * 3];
    if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
      Fail(kFailed,
           "%s is not the picture the set was cut from: its colour %d is (%d, %d, %d) in 6-bit levels, the set's "
           "(%d, %d, %d)",
           path.c_str(), c, p[0], p[1], p[2], q[0], q[1], q[2]);
  }
}

}  // namespace fnt
