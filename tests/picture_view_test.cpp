// Pictures larger than the screen in the editor: the view moved with PgUp,
// PgDn, Home and End, the status line saying what is shown, and the cutters'
// records equal to glyphster-fnt cut's for the same place in the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tests/support/screen_layout.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;
using namespace test_support::layout;

// An indexed PNG on colour 0: `glyphs` blocks of ink 16 columns apart from
// column 2, 3 to 9 columns wide, rows 2 to height - 3, in five colours
// with holes, so that every glyph's record is its own.
std::string Sheet(int width, int height, int glyphs, int rows_of_glyphs = 1) {
  std::vector<std::uint16_t> px(static_cast<std::size_t>(width * height), 0);
  const int band = height / rows_of_glyphs;
  for (int row = 0; row < rows_of_glyphs; ++row)
    for (int g = 0; g < glyphs; ++g) {
      const int left = g * 16 + 2, w = 3 + (g + row) % 7;
      for (int y = row * band + 2; y < (row + 1) * band - 2; ++y)
        for (int x = left; x < left + w && x < width; ++x)
          if ((x * 7 + y * 3 + g) % 11 != 0) px[static_cast<std::size_t>(y * width + x)] = 1 + (x + y + g) % 5;
    }
  std::vector<std::uint8_t> plte;
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 3; ++k) plte.push_back(static_cast<std::uint8_t>(i * 40 + k * 10));
  return WritePng(Spec(width, height, 3, 8, px, plte));
}

std::string RecordOf(const std::string& font, int code) { return FileRecords(font)[static_cast<std::size_t>(code)]; }

TEST(PictureView, CutsPastTheScreenEqualGlyphsterFntCut) {
  struct Case {
    const char* what;
    int width, height, rows_of_glyphs;
    std::string moves;   // script lines that move the view
    std::string status;  // what the status line says then
    std::string cut;     // the editor's cut at the place, and its character
    std::vector<std::string> band;  // cut's band for the same place
    int code;
  };
  const Case cases[] = {
      // Glyph 25 starts at column 402: shown at 82 once the view is at 320.
      {"1600 x 23, F8 past column 320", 1600, 23, 1, "key End\nkey End\n", "view 320,0 of 1600 x 23",
       "mouse 81 0\nkey F8\ntype 9\nkey Space\n", {"1:16:\\x{20}-\\x{83}"}, '9'},
      // The view goes to row 54 (the last rows shown), the box's inside at
      // picture (60, 201) is shown at (60, 147).
      {"256 x 256, F7 below row 202", 256, 256, 4, "key PgDn\nkey PgDn\nkey End\n", "view 0,54 of 256 x 256",
       "mouse 59 146\nkey F7\ntype A\nkey Space\n", {"--no-trim", "60,201:16x16:A"}, 'A'},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("picture_view");
    WriteFile(dir + "/sheet.png", Sheet(c.width, c.height, c.width / 16, c.rows_of_glyphs));
    const RunResult r = RunProgram(dir, "mouse 300 180\nkey F2\ntype sheet\nkey Enter\n" + c.moves +
                                            "wait 1\nshot view.png\n" + c.cut +
                                            "key F4\ntype y\ntype out\nkey Enter\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_TRUE(ShotShows(ReadShot(dir + "/view.png"), c.status, kStatusX, kStatusScreenRow)) << c.what;
    std::vector<std::string> args{"cut", "sheet.png", "-o", "cut.fnt"};
    args.insert(args.end(), c.band.begin(), c.band.end());
    const RunResult cut = RunFnt(dir, args);
    ASSERT_EQ(cut.status, 0) << c.what << ": " << cut.err;
    const std::string editor = RecordOf(ReadFile(dir + "/out.fnt"), c.code);
    EXPECT_GT(editor.size(), 2u) << c.what;
    EXPECT_EQ(editor, RecordOf(ReadFile(dir + "/cut.fnt"), c.code)) << c.what;
  }
}

TEST(PictureView, TheViewStopsAtTheEdgesAndItsCharactersMoveItToo) {
  const std::string dir = ScratchDir("picture_view_keys");
  WriteFile(dir + "/sheet.png", Sheet(500, 23, 31));
  WriteFile(dir + "/small.png", Sheet(200, 40, 12));
  // End thrice reaches the last columns (500 - 320 = 180); Home thrice the
  // first. O and G are the characters of End's and Home's scan codes.
  const RunResult r = RunProgram(dir,
                                 "mouse 300 180\nkey F2\ntype sheet\nkey Enter\nwait 1\nshot loaded.png\n"
                                 "key End 3\nwait 1\nshot right.png\n"
                                 "type GGG\nwait 1\nshot left.png\n"
                                 "type O\nwait 1\nshot o.png\n"
                                 "key F2\ntype small\nkey Enter\nwait 1\nshot small_shot.png\n"
                                 "key PgDn\nkey End\ntype QO\nwait 1\nshot small_keys.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ShotShows(ReadShot(dir + "/loaded.png"), "PNG file sheet.png loaded; view 0,0 of 500 x 23", kStatusX,
                        kStatusScreenRow));
  const Shot right = ReadShot(dir + "/right.png");
  EXPECT_TRUE(ShotShows(right, "view 180,0 of 500 x 23", kStatusX, kStatusScreenRow));
  // Picture column 482, the first of glyph 30, is shown at 302.
  EXPECT_NE(right.at(302, 10), 0);
  EXPECT_EQ(right.at(301, 10), 0);
  const Shot left = ReadShot(dir + "/left.png");
  EXPECT_TRUE(ShotShows(left, "view 0,0 of 500 x 23", kStatusX, kStatusScreenRow));
  EXPECT_EQ(ShotBand(left, 0, 320, 0, 23), ShotBand(ReadShot(dir + "/loaded.png"), 0, 320, 0, 23));
  EXPECT_TRUE(ShotShows(ReadShot(dir + "/o.png"), "view 160,0 of 500 x 23", kStatusX, kStatusScreenRow));
  // A picture the picture area shows whole: the keys change nothing.
  EXPECT_EQ(ReadShot(dir + "/small_keys.png").pixels, ReadShot(dir + "/small_shot.png").pixels);
}

}  // namespace
