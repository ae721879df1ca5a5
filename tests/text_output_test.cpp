// Text records, advances and the two formatted prints.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "tests/support/screen.h"

namespace {

// A font image: `first`, `height`, `width` (0 proportional); every record
// gets row 0 = code's low bits so records can be told apart.
std::vector<unsigned char> MakeFont(int first, int height, int width) {
  std::vector<unsigned char> img(4100, 0);
  img[0] = static_cast<unsigned char>(first);
  img[2] = static_cast<unsigned char>(height);
  img[3] = static_cast<unsigned char>(width);
  const int size = height + (width == 0 ? 1 : 0);
  for (int r = 0; r < 256 && 4 + (r + 1) * size <= 4100; ++r) {
    unsigned char* rec = &img[static_cast<std::size_t>(4 + r * size)];
    rec[0] = static_cast<unsigned char>(r == 0 ? 0x80 : r);
    if (width == 0) rec[height] = static_cast<unsigned char>(r % 7 + 1);
  }
  return img;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::SetUpScreen(false); }
  void Use(std::vector<unsigned char>& img) {
    x_register_userfont(img.data());
    x_set_font(USER_FONT);
  }
  int Row0Bits(int px, int py) {
    int bits = 0;
    for (int i = 0; i < 8; ++i)
      if (x_get_pix(px + i, py, VisiblePageOffs) == 255) bits |= 1 << i;
    return bits;
  }
};

TEST_F(TextTest, RecordOfCodeCountsFromFirstCharacterInEightBits) {
  auto img = MakeFont(32, 7, 0);
  Use(img);
  // Code 65 is record 33: bytes 4 + 8 * 33 = 268 to 275, width at 275.
  EXPECT_EQ(x_get_char_width(65), img[275]);
  EXPECT_EQ(x_char_put(65, 10, 10, VisiblePageOffs, 255), img[275]);
  EXPECT_EQ(Row0Bits(10, 10), 33);
  // Code 31 is below the first character: record 255.
  x_char_put(31, 40, 10, VisiblePageOffs, 255);
  EXPECT_EQ(Row0Bits(40, 10), 255);
}

TEST_F(TextTest, BitZeroIsTheLeftmostPixelAtEveryPlaneOffset) {
  auto img = MakeFont(0, 5, 0);
  img[4 + 6 * 'a'] = 13;  // pixels 0, 2, 3
  img[4 + 6 * 'a' + 1] = 0xFF;
  Use(img);
  for (int px = 20; px < 24; ++px) {
    SetUp();
    Use(img);
    x_char_put('a', px, 30, VisiblePageOffs, 255);
    EXPECT_EQ(Row0Bits(px, 30), 13) << "at x " << px;
    EXPECT_EQ(Row0Bits(px, 31), 0xFF) << "at x " << px;
    EXPECT_EQ(x_get_pix(px - 1, 31, VisiblePageOffs), 0);
    EXPECT_EQ(x_get_pix(px + 8, 31, VisiblePageOffs), 0);
  }
}

TEST_F(TextTest, FixedWidthFontAdvancesEveryCodeByHeaderWidth) {
  auto img = MakeFont(0, 8, 6);
  Use(img);
  for (int c : {0, int{' '}, int{'W'}, 255}) EXPECT_EQ(x_get_char_width(static_cast<unsigned char>(c)), 6);
  // Records are `height` bytes, no width byte.
  x_char_put(3, 0, 0, VisiblePageOffs, 255);
  EXPECT_EQ(Row0Bits(0, 0), img[4 + 8 * 3]);
}

TEST_F(TextTest, BackgroundCellsAreAsWideAsTheAdvances) {
  auto img = MakeFont(0, 5, 0);
  img[4 + 6 * 'A' + 5] = 3;
  img[4 + 6 * 'B' + 5] = 0;  // no cell, no advance
  img[4 + 6 * 'C' + 5] = 4;
  Use(img);
  x_rect_fill(0, 0, 40, 20, VisiblePageOffs, 7);
  x_bgprintf(10, 5, VisiblePageOffs, 255, 0, "ABC");
  // Cells: A 10..12, C 13..16; B's ink is drawn at 13, then covered by C's cell.
  for (int px = 8; px <= 18; ++px) {
    const bool in_cell = px >= 10 && px <= 16;
    EXPECT_EQ(x_get_pix(px, 9, VisiblePageOffs), in_cell ? 0 : 7) << px;
  }
  EXPECT_EQ(x_get_pix(10, 10, VisiblePageOffs), 7);  // cells are CharHeight rows
}

TEST_F(TextTest, PercentCOfZeroEndsTheTextAndEmptyTextDrawsNothing) {
  auto img = MakeFont(0, 5, 0);
  Use(img);
  x_bgprintf(10, 5, VisiblePageOffs, 255, 9, "%c", 0);
  x_bgprintf(10, 5, VisiblePageOffs, 255, 9, "%s", "");
  for (int px = 0; px < 40; ++px) EXPECT_EQ(x_get_pix(px, 5, VisiblePageOffs), 0);
  x_printf(10, 5, VisiblePageOffs, 255, "x%cy", 0);
  EXPECT_EQ(Row0Bits(10, 5), 'x');
  // 'y' would light the first pixel of its cell, right after 'x'.
  EXPECT_EQ(x_get_pix(10 + img[4 + 6 * 'x' + 5], 5, VisiblePageOffs), 0);
}

TEST_F(TextTest, LongTextIsCutAtNinetyNineCharacters) {
  auto img = MakeFont(0, 5, 1);  // fixed advance 1: one column per character
  Use(img);
  std::string text(150, '\x01');  // row 0 of code 1 is its leftmost pixel
  x_printf(0, 0, VisiblePageOffs, 255, "%s", text.c_str());
  EXPECT_EQ(x_get_pix(98, 0, VisiblePageOffs), 255);
  EXPECT_EQ(x_get_pix(99, 0, VisiblePageOffs), 0);
}

TEST_F(TextTest, BuiltInSetsAreMirroredEightPixelCells) {
  x_set_font(FONT_8x8);
  EXPECT_EQ(CharHeight, 8);
  EXPECT_EQ(x_get_char_width('A'), 8);
  x_set_font(FONT_8x14);
  EXPECT_EQ(CharHeight, 14);
  // The user font registered earlier stays registered.
  auto img = MakeFont(0, 5, 0);
  x_register_userfont(img.data());
  x_text_init();
  x_set_font(USER_FONT);
  EXPECT_EQ(CharHeight, 5);
}

}  // namespace
