// The one PNG writer: a picture compressed in strips at once decodes, with
// libpng, to exactly the pixels given, for every filter and pixel type, in
// one strip and in many.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/png_write.h"
#include "tests/support/files.h"
#include "tests/support/png.h"

namespace {

using test_support::ReadPng;
using test_support::Rgba;

// Each picture is generated, encoded by core::EncodePng, written to a scratch file, read back
// through ReadPng as RGBA and compared byte by byte. The same pixels go through filters 0 to 4, so
// a mismatch under one filter alone points at that filter. The image is handed pointers to the
// pixel and palette buffers, which must stay alive and in place for all five runs.
TEST(PngWrite, StripsDecodeToThePixelsGiven) {
  const struct Case {
    const char* what;
    core::PngImage::Type type;
    int width, height;
  } cases[] = {
      {"tiny indexed", core::PngImage::kIndexed, 3, 2},
      {"one row of RGBA", core::PngImage::kRgba, 700, 1},
      {"RGB of two strips", core::PngImage::kRgb, 1000, 700},
      {"RGBA of sixteen strips and more", core::PngImage::kRgba, 1601, 3000},
      {"tall indexed", core::PngImage::kIndexed, 301, 5000},
  };
  const std::string dir = test_support::ScratchDir("png-write-strips");
  std::vector<std::uint8_t> palette(200 * 3);
  // Bytes wrap at 256 and neighbours differ by 7, so a swapped channel or a wrong index shows:
  // entry 0 is 3, 10, 17 and entry 1 is 24, 31, 38.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (const Case& c : cases) {
    const std::size_t channels = c.type == core::PngImage::kIndexed ? 1 : c.type == core::PngImage::kRgb ? 3 : 4;
    // Runs of colour and noise, so that every filter has work to do.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * channels);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t x = (i / channels) % static_cast<std::size_t>(c.width);
      // Columns 0 to 16 are noise, 17 to 50 a ramp, 51 to 67 noise again.
      pixels[i] = static_cast<std::uint8_t>((x / 17) % 3 == 0 ? (seed >> 16) : x * 3 + i % channels);
      // Indices must stay below the 200 entries; 199 reads palette bytes 597 to 599, the last of
      // the 600.
      if (channels == 1) pixels[i] %= 200;
    }
    core::PngImage image;
    image.width = c.width;
    image.height = c.height;
    image.type = c.type;
    image.pixels = pixels.data();
    image.palette = palette.data();
    image.entries = 200;
    for (int filter = 0; filter <= 4; ++filter) {
      SCOPED_TRACE(std::string(c.what) + ", filter " + std::to_string(filter));
      std::string png, why;
      ASSERT_TRUE(core::EncodePng(image, {filter, 5, true}, &png, &why)) << why;
      const std::string path = dir + "/strips.png";
      test_support::WriteFile(path, png);
      const Rgba got = ReadPng(path);
      ASSERT_EQ(got.width, c.width);
      ASSERT_EQ(got.height, c.height);
      std::size_t wrong = 0;
      for (std::size_t p = 0; p < got.px.size() / 4; ++p) {
        const std::uint8_t* s = &pixels[p * channels];
        const std::uint8_t want[4] = {channels == 1 ? palette[s[0] * 3u] : s[0],
                                      channels == 1 ? palette[s[0] * 3u + 1] : s[1],
                                      channels == 1 ? palette[s[0] * 3u + 2] : s[2], channels == 4 ? s[3] : std::uint8_t{255}};
        // Mismatches are counted, not asserted one by one: the largest case compares 1601 x 3000 x
        // 4 bytes, over 19 million.
        for (int k = 0; k < 4; ++k) wrong += got.px[p * 4 + static_cast<std::size_t>(k)] != want[k];
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

}  // namespace
