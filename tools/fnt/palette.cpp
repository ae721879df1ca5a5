// --palette: the colours at their full 8 bits from the picture the set was
// cut from, instead of the set's 6-bit levels widened.
#include "GAMEDEV/gamedev.h"
#include "tools/fnt/commands.h"

namespace fnt {

void PictureColours(const std::string& path, const GlyphSet& set, std::array<unsigned char, 768>* rgb) {
  std::string bytes, why;
  if (!ReadWholeFile(path, &bytes, &why)) Fail(kFailed, "%s", why.c_str());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // Decoded whole, so that only a picture the editor takes gives colours.
  unsigned char levels[768];
  const char* bad = nullptr;
  LINEAR_BITMAP* bm = DecodePCX(data, bytes.size(), levels, &bad);
  if (!bm) {
    if (bad == PcxNoMemory) Fail(kFailed, "out of memory reading %s", path.c_str());
    Fail(kFailed, "%s is not a picture glyphster can read (%s)", path.c_str(), bad);
  }
  FreeBitmap(bm);
  // Another picture's colours would colour the glyphs wrongly: every colour
  // the glyphs use must be the set's at 6 bits.
  bool used[256] = {};
  for (const Sprite* s : set.fonts)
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
  PCXColours(data, bytes.size(), rgb->data());
}

}  // namespace fnt
