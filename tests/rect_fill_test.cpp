// x_rect_fill, which fills whole rows and whole bytes at once, against the
// same rectangle put pixel by pixel, on every plane of video memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "LIBRARY/XLIB/xlib.h"
#include "platform/machine/vga.h"

namespace {

std::vector<std::uint8_t> Memory() {
  std::vector<std::uint8_t> all(sizeof vga::memory);
  std::memcpy(all.data(), vga::memory, all.size());
  return all;
}

TEST(RectFillTest, SameAsPixelByPixel) {
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
    std::uint16_t page;
  };
  const Case cases[] = {
      {"whole rows of the picture area", 0, 0, 320, 202, 3040},
      {"whole rows running past the end of memory", 0, 230, 320, 240, 65536 - 80 * 235},
      {"ragged ends", 3, 10, 317, 20, 3040},
      {"inside one byte", 5, 5, 7, 9, 0},
      {"whole bytes, not whole rows", 4, 0, 316, 3, 3040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x_set_mode(1, 320);
    for (int y = c.y0; y < c.y1; ++y)
      for (int x = c.x0; x < c.x1; ++x) x_put_pix(x, y, c.page, 77);
    const std::vector<std::uint8_t> expected = Memory();
    x_set_mode(1, 320);
    x_rect_fill(c.x0, c.y0, c.x1, c.y1, c.page, 77);
    EXPECT_TRUE(Memory() == expected);
  }
}

}  // namespace
