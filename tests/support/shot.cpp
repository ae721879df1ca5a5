/*
 * Reads a shot PNG into colour indices and an 8-bit palette, then answers questions about its
 * pixels and colours. ReadShot fills the Shot that the other functions only read. The text checks
 * cut bands out of it with ShotBand, and ShotShows compares such a band with the same text drawn
 * on the emulated screen, which it sets up anew. The colour checks work on the palette alone.
 */
#include "tests/support/shot.h"

#include <stdexcept>

#include "LIBRARY/XLIB/xtext.h"
#include "core/picture.h"
#include "core/shown_background.h"
#include "tests/support/files.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"

namespace test_support {

Shot ReadShot(const std::string& path) {
  const std::string file = ReadFile(path);
  // A shot is an 8-bit indexed PNG: bit depth and colour type in its header.
  if (file.size() < 26 || file[24] != 8 || file[25] != 3) throw std::runtime_error(path + " is not an 8-bit indexed PNG");
  core::Picture picture;
  const core::PictureRefusal r =
      core::DecodePicture(reinterpret_cast<const unsigned char*>(file.data()), file.size(), core::PictureFormat::kPng,
                          core::PictureLimits{4096, 4096, 1u << 24}, &picture);
  if (r) throw std::runtime_error("cannot read " + path + ": " + r.reason);
  Shot s;
  s.width = static_cast<int>(picture.width);
  s.height = static_cast<int>(picture.height);
  s.pixels.assign(picture.pixels.begin(), picture.pixels.end());
  // 256 entries of 3 bytes, so colour i starts at byte i * 3.
  s.palette.assign(reinterpret_cast<const char*>(picture.palette8), 768);
  return s;
}

double ContrastToWhite(const Shot& shot, int index) {
  const auto level = [&shot, index](int k) {
    // The inner cast comes first because char may be signed: byte 255 must shift to 63, not stay
    // negative.
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(shot.palette[static_cast<std::size_t>(index * 3 + k)]) >> 2);
  };
  return core::ContrastToWhite(level(0), level(1), level(2));
}

bool ShowsColour(const Shot& shot, int index, const std::string& rgb) {
  const auto level = [&rgb](int k) { return static_cast<std::uint8_t>(static_cast<std::uint8_t>(rgb[static_cast<std::size_t>(k)]) >> 2); };
  // Only colour 0 has this exception; its exact value is then not compared, just its contrast.
  if (index == 0 && core::ContrastToWhite(level(0), level(1), level(2)) < core::kLeastContrastToWhite)
    return ContrastToWhite(shot, 0) >= core::kLeastContrastToWhite;
  return shot.palette.substr(static_cast<std::size_t>(index) * 3, 3) == rgb;
}

std::string StatusOf(const Shot& s) { return ShotBand(s, 0, 320, layout::kStatusScreenRow, CharHeight); }

std::string ShotBand(const Shot& s, int x0, int x1, int y, int rows) {
  std::string band;
  for (int r = y; r < y + rows; ++r)
    band += s.pixels.substr(static_cast<std::size_t>(r * s.width + x0), static_cast<std::size_t>(x1 - x0));
  return band;
}

bool ShotShows(const Shot& shot, const std::string& text, int x, int y) {
  // Must come before the comparison: it loads the font whose CharHeight sets the height of both
  // bands.
  SetUpScreen();
  return ShotBand(shot, 0, shot.width, y, CharHeight) == TextBand(text, x, y, 255, 0);
}

}  // namespace test_support
