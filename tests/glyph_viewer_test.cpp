// The glyph viewer: layout of one glyph, its four lines, the keys between
// glyphs and the pages around the browse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "glyphs/glyphs.h"
#include "core/heap.h"
#include "platform/machine/keyboard.h"
#include "tests/support/prompt_host.h"
#include "tests/support/screen.h"

namespace {

using namespace test_support;

core::Sprite* Record(int sizex, int sizey, int first_colour) {
  core::Sprite* s = static_cast<core::Sprite*>(core::heap_alloc(static_cast<std::size_t>(sizex * sizey + 2)));
  s[0] = static_cast<core::Sprite>(sizex);
  s[1] = static_cast<core::Sprite>(sizey);
  for (int i = 0; i < sizex * sizey; ++i) s[2 + i] = static_cast<core::Sprite>(first_colour + i % 200);
  return s;
}

class GlyphViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpScreen();
    InitGlyphTable();
    picture_ = VisiblePageOffs;
    x_put_pix(7, 7, picture_, 99);  // the picture, which must come back
  }
  void TearDown() override { ReleaseGlyphTable(); }
  std::uint16_t picture_ = 0;
};

std::uint8_t At(const std::vector<std::uint8_t>& f, int px, int py) { return f[static_cast<std::size_t>(py * 320 + px)]; }

TEST_F(GlyphViewer, Slot65LayoutAndLines) {
  SetGlyph(65, Record(6, 16, 1));
  const core::Sprite* glyph = Fonts[65];
  PromptHost host({" "});
  cur_fonts();
  ASSERT_EQ(host.screens.size(), 1u);
  const std::vector<std::uint8_t>& s = host.screens[0];

  // Normal size at (50, 40), double size at (130, 40), each pixel as stored.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 6; ++c) {
      const std::uint8_t p = glyph[2 + r * 6 + c];
      ASSERT_EQ(At(s, 50 + c, 40 + r), p);
      for (int d = 0; d < 4; ++d) ASSERT_EQ(At(s, 130 + 2 * c + d % 2, 40 + 2 * r + d / 2), p);
    }
  // The dotted frame through columns 129 and 142 and rows 39 and 72: dots on
  // odd columns of the rows and odd rows of the columns; a corner that both
  // edges dot is XORed twice.
  for (int py = 39; py <= 72; ++py)
    for (int px = 129; px <= 142; ++px) {
      if (py != 39 && py != 72 && px != 129 && px != 142) continue;
      const int dots = ((py == 39 || py == 72) && px % 2) + ((px == 129 || px == 142) && py % 2);
      EXPECT_EQ(At(s, px, py), dots == 1 ? 255 : 0) << px << "," << py;
    }
  // Nothing else in the glyph rows.
  for (int py = 0; py < 130; ++py)
    for (int px = 0; px < 320; ++px) {
      const bool normal = px >= 50 && px < 56 && py >= 40 && py < 56;
      const bool framed = px >= 129 && px <= 142 && py >= 39 && py <= 72;
      if (!normal && !framed) {
        ASSERT_EQ(At(s, px, py), 0) << px << "," << py;
      }
    }
  const struct {
    int y;
    const char* text;
  } lines[] = {
      {130, "Char:            65 (A)"},
      {140, "Length (x size): 6"},
      {150, "Width (y size):  16"},
      {160, "Size (x*y +2):   98"},
  };
  for (const auto& l : lines) EXPECT_TRUE(Band(s, 0, 320, l.y, CharHeight) == TextBand(l.text, 10, l.y, 255, 0)) << l.text;

  // The picture's page is back and the table is as it was.
  EXPECT_EQ(VisiblePageOffs, picture_);
  EXPECT_EQ(ScreenPixel(7, 7), 99);
  EXPECT_EQ(Fonts[65], glyph);
  EXPECT_FALSE(host.overrun);
}

TEST_F(GlyphViewer, Slot0LineStopsAtTheCharacter) {
  SetGlyph(0, Record(3, 2, 5));
  PromptHost host({" "});
  cur_fonts();
  ASSERT_EQ(host.screens.size(), 1u);
  const std::vector<std::uint8_t>& s = host.screens[0];
  EXPECT_TRUE(Band(s, 0, 320, 130, CharHeight) == TextBand("Char:            0 (", 10, 130, 255, 0));
  EXPECT_TRUE(Band(s, 0, 320, 140, CharHeight) == TextBand("Length (x size): 3", 10, 140, 255, 0));
  EXPECT_TRUE(Band(s, 0, 320, 150, CharHeight) == TextBand("Width (y size):  2", 10, 150, 255, 0));
  EXPECT_TRUE(Band(s, 0, 320, 160, CharHeight) == TextBand("Size (x*y +2):   8", 10, 160, 255, 0));
}

TEST_F(GlyphViewer, KeysBetweenGlyphs) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::size_t waits;    // keys asked for
    std::size_t pending;  // key bytes left for the main loop
  } cases[] = {
      {"any key shows the next glyph", {"a", "b", "c"}, 3, 0},
      {"Escape ends early", {"\x1b"}, 1, 0},
      {"Escape on the second glyph", {"a", "\x1b"}, 2, 0},
      // An extended key is two presses: its scan code moves on once more.
      {"extended key", {std::string("\0\x3B", 2), "a"}, 2, 0},
  };
  SetGlyph(10, Record(2, 2, 1));
  SetGlyph(65, Record(4, 3, 1));
  SetGlyph(200, Record(5, 5, 1));
  SetGlyph(201, Record(0, 7, 1));  // sizex 0: empty whatever sizey says
  for (const Case& c : cases) {
    PromptHost host(c.keys);
    cur_fonts();
    EXPECT_EQ(host.screens.size(), c.waits) << c.what;
    EXPECT_EQ(machine::keyboard_pending(), c.pending) << c.what;
    EXPECT_FALSE(host.overrun) << c.what;
    EXPECT_EQ(VisiblePageOffs, picture_) << c.what;
  }
}

TEST_F(GlyphViewer, ExtendedKeyOnLastGlyphLeavesScanCodeForTheLoop) {
  SetGlyph(65, Record(4, 3, 1));
  PromptHost host({std::string("\0\x3F", 2)});
  cur_fonts();
  EXPECT_EQ(host.screens.size(), 1u);
  ASSERT_EQ(machine::keyboard_pending(), 1u);
  EXPECT_EQ(machine::read_key(), 0x3F);
}

TEST_F(GlyphViewer, NoGlyphsAsksNoKey) {
  x_rect_fill(0, 0, 320, 240, HiddenPageOffs, 3);
  PromptHost host({});
  cur_fonts();
  EXPECT_TRUE(host.screens.empty());
  EXPECT_EQ(VisiblePageOffs, picture_);
  EXPECT_EQ(ScreenPixel(7, 7), 99);
  // The scratch page was cleared.
  EXPECT_TRUE(PageBand(HiddenPageOffs, 0, 320, 0, 240) == std::string(320 * 240, '\0'));
}

TEST_F(GlyphViewer, EachGlyphOnAClearPage) {
  SetGlyph(1, Record(60, 60, 1));  // large: reaches the info lines
  SetGlyph(2, Record(2, 2, 7));
  PromptHost host({"a", "b"});
  cur_fonts();
  ASSERT_EQ(host.screens.size(), 2u);
  const std::vector<std::uint8_t>& s = host.screens[1];
  // Nothing of the first glyph is left around the second.
  EXPECT_EQ(At(s, 100, 100), 0);
  EXPECT_EQ(At(s, 52, 40), 0);
  EXPECT_EQ(At(s, 50, 40), 7);
}

TEST_F(GlyphViewer, RecordWithNoRowsShowsFrameAndLines) {
  SetGlyph(66, Record(3, 0, 1));
  PromptHost host({" "});
  cur_fonts();
  ASSERT_EQ(host.screens.size(), 1u);
  const std::vector<std::uint8_t>& s = host.screens[0];
  // Frame from (129, 39) to (136, 40): rows 39 and 40 only.
  EXPECT_EQ(At(s, 131, 39), 255);
  EXPECT_EQ(At(s, 131, 40), 255);
  EXPECT_EQ(At(s, 131, 41), 0);
  EXPECT_EQ(At(s, 50, 40), 0);
  EXPECT_TRUE(Band(s, 0, 320, 150, CharHeight) == TextBand("Width (y size):  0", 10, 150, 255, 0));
}

// A glyph of 100 rows or more reaches past row 239 at double size, one of
// 95 columns or more past column 319: only what lies inside the viewer's
// page is drawn, nothing wraps into the next row, and the picture's page,
// before or after the viewer's in video memory, is as it was.
TEST_F(GlyphViewer, LargeGlyphsDrawOnlyInsideTheirPage) {
  struct Case {
    const char* what;
    int sizex, sizey;
    bool picture_second;  // the picture on the page after the viewer's
  } cases[] = {
      {"127 x 127, picture after", 127, 127, true},
      {"127 x 127, picture before", 127, 127, false},
      {"3 x 100, picture after", 3, 100, true},
      {"127 x 4, picture after", 127, 4, true},
      {"94 x 99, the largest that fits", 94, 99, true},
  };
  for (const Case& c : cases) {
    ReleaseGlyphTable();
    SetUpScreen();
    InitGlyphTable();
    if (c.picture_second) x_page_flip(0, 0);
    const std::uint16_t picture = VisiblePageOffs, viewer = HiddenPageOffs;
    for (int py = 0; py < 240; ++py)
      for (int px = 0; px < 320; ++px) x_put_pix(px, py, picture, (px * 7 + py) % 251 + 1);
    const std::string before = Page(picture);
    SetGlyph(65, Record(c.sizex, c.sizey, 1));
    const core::Sprite* glyph = Fonts[65];

    PromptHost host({"\x1b"});
    cur_fonts();
    ASSERT_EQ(host.screens.size(), 1u) << c.what;
    EXPECT_EQ(VisiblePageOffs, picture) << c.what;
    EXPECT_TRUE(Page(picture) == before) << c.what << ": the picture's page changed";

    // The viewer's page still holds the glyph: nothing left of the text's
    // column (a pixel past column 319 would land there, a row lower), the
    // double-size image drawn up to the page's last row and column.
    const std::string shown = Page(viewer);
    auto at = [&shown](int px, int py) { return static_cast<std::uint8_t>(shown[static_cast<std::size_t>(py * 320 + px)]); };
    for (int py = 0; py < 240; ++py)
      for (int px = 0; px < 10; ++px) ASSERT_EQ(at(px, py), 0) << c.what << ": " << px << "," << py;
    const int last_row = std::min(40 + 2 * c.sizey, 240) - 1, last_column = std::min(130 + 2 * c.sizex, 320) - 1;
    const int gx = (last_column - 1 - 130) / 2, gy = (last_row - 1 - 40) / 2;
    EXPECT_EQ(at(last_column - 1, last_row - 1), glyph[2 + gy * c.sizex + gx]) << c.what;
  }
}

}  // namespace
