// --palette: the colours at their full 8 bits from the picture the set was
// cut from, instead of the set's 6-bit levels widened.
#include <cstring>

#include "core/picture.h"
#include "tools/fnt/commands.h"

namespace fnt {

namespace {

// A picture the tool reads: as wide and high as 16-bit sizes go, and no
// more pixels than the largest PCX file the editor reads could hold.
constexpr core::PictureLimits kPictureLimits{65535, 65535, std::size_t{64} << 20};

}  // namespace

void PictureColours(const std::string& path, const GlyphSet& set, std::array<unsigned char, 768>* rgb) {
  // Decoded whole, so that only a picture the programs take gives colours:
  // a PNG by its signature, else a PCX. One the header rules out is refused
  // before the rest is read.
  core::Picture picture;
  const core::PictureRefusal r = ReadPicture(path, {core::PictureLimits{}, kPictureLimits}, &picture);
  switch (r.why) {
    case core::PictureRefusal::kNone: break;
    case core::PictureRefusal::kNoMemory: Fail(kFailed, "out of memory reading %s", path.c_str());
    case core::PictureRefusal::kTooLarge:
      Fail(kFailed, "%s is too large a picture (%u x %u)", path.c_str(), r.width, r.height);
    case core::PictureRefusal::kTooManyColours:
      Fail(kFailed, "%s has too many colours: %lu, at most 255 besides the background", path.c_str(), r.colours);
    case core::PictureRefusal::kBad:
      Fail(kFailed, "%s is not a picture glyphster can read (%s)", path.c_str(), r.reason);
  }
  const unsigned char* levels = picture.palette;
  std::memcpy(rgb->data(), picture.palette8, sizeof picture.palette8);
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
