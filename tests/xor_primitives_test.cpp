// The XOR drawing primitives: box outlines, restoring, and the column probe.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "LIBRARY/XLIB/GFX.h"
#include "LIBRARY/XLIB/xlib.h"
#include "tests/support/screen.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Pixels of the visible page, within a window, that are not colour 0.
Pixels Lit(int x0, int y0, int x1, int y1) {
  // Both bounds are inclusive. Only positions are kept, so a test that cares about a colour reads
  // it with x_get_pix.
  Pixels lit;
  for (int yy = y0; yy <= y1; ++yy)
    for (int xx = x0; xx <= x1; ++xx)
      if (x_get_pix(xx, yy, VisiblePageOffs) != 0) lit.insert({xx, yy});
  return lit;
}

class XorTest : public ::testing::Test {
 protected:
  // The tests count on a page of colour 0 after this, since they compare the lit pixels with exact
  // sets.
  void SetUp() override { test_support::SetUpScreen(false); }
};

TEST_F(XorTest, DottedStartupBoxAtTenTwenty) {
  XOR_Rectangle(10, 20, 27, 37, 255, VisiblePageOffs);
  Pixels want;
  // Every second pixel, starting one past the corner, so (10, 20) stays dark. Columns 11 to 27
  // give 9 dots on each of the two rows.
  for (int c = 11; c <= 27; c += 2) want.insert({c, 20}), want.insert({c, 37});
  for (int r = 21; r <= 37; r += 2) want.insert({10, r}), want.insert({27, r});
  // (27, 37) is XORed by both edges and stays dark.
  want.erase({27, 37});
  EXPECT_EQ(Lit(0, 0, 60, 60), want);
  // The other two corners belong to one edge each, the top and the left, so nothing cancels them.
  EXPECT_TRUE(want.count({27, 20}) && want.count({10, 37}));
  EXPECT_EQ(x_get_pix(11, 20, VisiblePageOffs), 255);
}

TEST_F(XorTest, SolidBoxLeavesCornersAlone) {
  XOR_Rectangle2(10, 20, 27, 37, 255, VisiblePageOffs);
  Pixels want;
  // The edges stop one short at both ends and share no pixel, so none is XORed twice: 16 pixels a
  // side, 64 in all.
  for (int c = 11; c <= 26; ++c) want.insert({c, 20}), want.insert({c, 37});
  for (int r = 21; r <= 36; ++r) want.insert({10, r}), want.insert({27, r});
  EXPECT_EQ(Lit(0, 0, 60, 60), want);
}

TEST_F(XorTest, DrawingTwiceRestoresAndColourZeroChangesNothing) {
  // A patterned page so that restoring is a real test.
  for (int yy = 0; yy < 80; ++yy)
    for (int xx = 0; xx < 80; ++xx) x_put_pix(xx, yy, VisiblePageOffs, (xx * 7 + yy * 3) & 0xFF);
  const Pixels before = Lit(0, 0, 79, 79);
  // Every shape stays inside the patterned 80 x 80 area. Overlaps do no harm, because XOR gives
  // the same result in any order and a second pass undoes the first.
  auto all = [](std::uint8_t c) {
    XOR_Rectangle(3, 4, 40, 41, c, VisiblePageOffs);
    XOR_Rectangle2(5, 6, 50, 60, c, VisiblePageOffs);
    XOR_HLine(1, 70, 70, c, VisiblePageOffs);
    XOR_VLine(75, 0, 79, c, VisiblePageOffs);
    XOR_Pixel(2, 2, VisiblePageOffs, c);
  };
  all(0);
  EXPECT_EQ(Lit(0, 0, 79, 79), before);
  all(0x5A);
  // Makes sure something was drawn at all. Pixel (3, 23), on the dotted box's left edge, holds 3 *
  // 7 + 23 * 3 = 90, which is 0x5A, so it goes dark.
  EXPECT_NE(Lit(0, 0, 79, 79), before);
  all(0x5A);
  EXPECT_EQ(Lit(0, 0, 79, 79), before);
}

TEST_F(XorTest, PixelReturnsFormerColourAnd255Inverts) {
  x_put_pix(7, 7, VisiblePageOffs, 40);
  EXPECT_EQ(XOR_Pixel(7, 7, VisiblePageOffs, 255), 40);
  // 40 XOR 255 is 215; on the blank page below, 0 becomes 255.
  EXPECT_EQ(x_get_pix(7, 7, VisiblePageOffs), 215);
  EXPECT_EQ(XOR_Pixel(8, 8, VisiblePageOffs, 255), 0);
  EXPECT_EQ(x_get_pix(8, 8, VisiblePageOffs), 255);
}

TEST_F(XorTest, LineFlagTellsWhetherTheSegmentHeldInk) {
  struct Case {
    const char* what;
    int ink_row;  // -1: none
    // Both ends belong to the segment: ink on row 40 counts, on row 41 not. With y0 past y1 the
    // segment is empty and the flag 0.
    int y0, y1;
    int flag;
  } cases[] = {
      {"all background", -1, 10, 40, 0},
      {"one pixel of ink in the middle", 25, 10, 40, 1},
      {"ink on the last row", 40, 10, 40, 1},
      {"ink just below the segment", 41, 10, 40, 0},
      {"empty segment", 25, 30, 20, 0},
      {"one-pixel segment on ink", 25, 25, 25, 1},
      {"one-pixel segment on background", -1, 25, 25, 0},
  };
  for (const Case& c : cases) {
    // The fixture runs this once for the whole test, so each case clears the page itself. Ink left
    // on row 25 would otherwise set the flag where 0 is expected.
    SetUp();
    if (c.ink_row >= 0) x_put_pix(9, c.ink_row, VisiblePageOffs, 3);
    EXPECT_EQ(XOR_VLine(9, static_cast<std::int16_t>(c.y0), static_cast<std::int16_t>(c.y1), 15, VisiblePageOffs),
              c.flag)
        << c.what;
    // The second call restores and says nothing about the picture.
    XOR_VLine(9, static_cast<std::int16_t>(c.y0), static_cast<std::int16_t>(c.y1), 15, VisiblePageOffs);
    EXPECT_EQ(x_get_pix(9, c.ink_row >= 0 ? c.ink_row : 25, VisiblePageOffs), c.ink_row >= 0 ? 3 : 0) << c.what;
    // The same case turned on its side. The earlier ink in column 9 stays, but the segments along
    // row 9 start at x 10 or later and never meet it.
    if (c.ink_row >= 0) x_put_pix(c.ink_row, 9, VisiblePageOffs, 3);
    EXPECT_EQ(XOR_HLine(static_cast<std::int16_t>(c.y0), 9, static_cast<std::int16_t>(c.y1), 15, VisiblePageOffs),
              c.flag)
        << c.what << " (horizontal)";
  }
}

TEST_F(XorTest, SolidFrameOnWhitePanelKeepsWhiteCorners) {
  x_rect_fill(90, 20, 230, 200, VisiblePageOffs, 255);
  XOR_Rectangle2(92, 22, 227, 197, 255, VisiblePageOffs);
  // On the frame's edges 255 XOR 255 gives 0, a black line. The corners are never touched, and the
  // pixels just inside and outside the frame stay white.
  EXPECT_EQ(x_get_pix(93, 22, VisiblePageOffs), 0);
  EXPECT_EQ(x_get_pix(92, 100, VisiblePageOffs), 0);
  EXPECT_EQ(x_get_pix(92, 22, VisiblePageOffs), 255);
  EXPECT_EQ(x_get_pix(227, 197, VisiblePageOffs), 255);
  EXPECT_EQ(x_get_pix(93, 23, VisiblePageOffs), 255);
  EXPECT_EQ(x_get_pix(91, 22, VisiblePageOffs), 255);
}

}  // namespace
