// Page handles, the split screen, page flips and the DAC as the monitor
// shows them.
#include <gtest/gtest.h>

#include "core/widen.h"
#include "LIBRARY/XLIB/xlib.h"
#include "platform/machine/vga.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"

namespace {

using test_support::ScreenPixel;
using test_support::layout::kSplitRow;
using test_support::layout::kSplitRows;

class VideoTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh screen, so writes, flips and palette changes do not carry over.
  // No font is loaded, as nothing here prints text.
  void SetUp() override { test_support::SetUpScreen(false); }
};

TEST_F(VideoTest, StartupGeometry) {
  EXPECT_EQ(ScrnPhysicalPixelWidth, 320);
  EXPECT_EQ(ScrnPhysicalHeight, 240);
  EXPECT_EQ(SplitScrnVisibleHeight, 38);
  EXPECT_EQ(SplitScrnOffs, 0);
  // The split area comes first in video memory: 38 rows of 80 bytes are 3040, where the visible
  // page starts. The hidden page follows its 240 rows, at 22240.
  EXPECT_EQ(VisiblePageOffs, 3040);
  EXPECT_EQ(HiddenPageOffs, 3040 + 240 * 80);
}

TEST_F(VideoTest, PixelAddressIsHandlePlusRowPlusQuarterColumn) {
  x_put_pix(13, 7, VisiblePageOffs, 99);
  // Four neighbouring pixels share an address, one in each plane: x = 13 is byte 13 / 4 = 3 of its
  // row, in plane 13 % 4 = 1.
  EXPECT_EQ(vga::read(static_cast<std::uint16_t>(3040 + 80 * 7 + 3), 1), 99);
  // Addresses past the end of video memory wrap inside it.
  x_put_pix(5, 700, HiddenPageOffs, 42);
  // 22240 + 56000 + 1 = 78241, which wraps to 12705.
  EXPECT_EQ(vga::read(static_cast<std::uint16_t>((HiddenPageOffs + 80 * 700 + 1) % 65536), 1), 42);
  EXPECT_EQ(x_get_pix(5, 700, HiddenPageOffs), 42);
  // Column -1 is the byte before the page, 3039, in plane 3. Column 319 of row -1 is 3040 - 80 +
  // 79, the same byte.
  x_put_pix(-1, 0, VisiblePageOffs, 17);
  EXPECT_EQ(x_get_pix(-1, 0, VisiblePageOffs), 17);
  EXPECT_EQ(x_get_pix(319, -1, VisiblePageOffs), 17);  // the same byte and plane
}

TEST_F(VideoTest, ScreenShowsVisiblePageAboveSplitAndSplitAreaBelow) {
  x_put_pix(4, 0, VisiblePageOffs, 1);
  x_put_pix(4, kSplitRow - 1, VisiblePageOffs, 2);
  x_put_pix(4, kSplitRow, VisiblePageOffs, 3);  // under the split area: never shown
  x_put_pix(4, 0, SplitScrnOffs, 4);
  x_put_pix(4, kSplitRows - 1, SplitScrnOffs, 5);
  x_put_pix(4, 0, HiddenPageOffs, 6);
  EXPECT_EQ(ScreenPixel(4, 0), 1);
  EXPECT_EQ(ScreenPixel(4, kSplitRow - 1), 2);
  EXPECT_EQ(ScreenPixel(4, kSplitRow), 4);
  EXPECT_EQ(ScreenPixel(4, 239), 5);
  // The flip swaps the visible and hidden pages, so the pixel written to the hidden page shows,
  // and a second flip brings the first page back.
  x_page_flip(0, 0);
  EXPECT_EQ(ScreenPixel(4, 0), 6);
  EXPECT_EQ(ScreenPixel(4, kSplitRow), 4);  // a flip does not move the split area
  x_page_flip(0, 0);
  EXPECT_EQ(ScreenPixel(4, 0), 1);
}

TEST_F(VideoTest, RectFillExcludesItsEndColumnAndRow) {
  x_rect_fill(3, 5, 10, 8, VisiblePageOffs, 9);
  for (int yy = 4; yy <= 8; ++yy)
    for (int xx = 2; xx <= 10; ++xx)
      EXPECT_EQ(x_get_pix(xx, yy, VisiblePageOffs), (xx >= 3 && xx < 10 && yy >= 5 && yy < 8) ? 9 : 0)
          << xx << "," << yy;
  // An empty column range and then a row range that runs backwards: neither may draw.
  x_rect_fill(10, 5, 10, 8, VisiblePageOffs, 1);
  x_rect_fill(10, 8, 20, 5, VisiblePageOffs, 1);
  EXPECT_EQ(x_get_pix(10, 5, VisiblePageOffs), 0);
}

TEST_F(VideoTest, DacKeepsSixBitsAndWidensThemForTheMonitor) {
  // Only the low six bits are kept: 255 becomes 63, while 32 and 1 fit as they are.
  x_set_rgb(7, 255, 32, 1);
  std::uint8_t r, g, b;
  vga::get_dac(7, &r, &g, &b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 32);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(core::widen6(63), 255);
  // The top two bits are repeated at the bottom: 32 * 4 + 32 / 16 = 130.
  EXPECT_EQ(core::widen6(32), 130);
  EXPECT_EQ(core::widen6(0), 0);
  x_put_pix(0, 0, VisiblePageOffs, 7);
  std::uint32_t rgb[320 * 240];
  vga::scan_out_rgb(rgb);
  // Opaque alpha, then red 255, green 130 (0x82) and blue 4, the widened 1.
  EXPECT_EQ(rgb[0], 0xFFFF8204u);
}

TEST_F(VideoTest, ScaledBitmapRepeatsPixels) {
  // Width 2, height 1, then the two pixels. Scaled to 4 x 2, each one covers a 2 x 2 block.
  const unsigned char bm[] = {2, 1, 5, 6};
  x_scale_bm(10, 10, 4, 2, VisiblePageOffs, bm);
  EXPECT_EQ(x_get_pix(10, 10, VisiblePageOffs), 5);
  EXPECT_EQ(x_get_pix(11, 11, VisiblePageOffs), 5);
  EXPECT_EQ(x_get_pix(12, 10, VisiblePageOffs), 6);
  EXPECT_EQ(x_get_pix(13, 11, VisiblePageOffs), 6);
  x_scale_bm(30, 30, 1, 8, VisiblePageOffs, bm);  // below 2: nothing
  EXPECT_EQ(x_get_pix(30, 30, VisiblePageOffs), 0);
}

}  // namespace
