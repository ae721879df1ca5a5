// Light backgrounds: colour 0 too light for the white box and texts is shown
// as a dark colour of the editor's own, away from the inks; what is saved
// keeps the picture's own colour 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/shown_background.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tests/support/screen_layout.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;
using namespace test_support::layout;

TEST(LightBackground, ColourZeroIsShownDarkOnlyWhenTooLight) {
  struct Case {
    const char* what;
    std::vector<unsigned char> colour0;
    std::vector<std::vector<unsigned char>> inks;  // colours 1, 2, ...
    bool replaced;
  };
  const Case cases[] = {
      {"white, black ink", {63, 63, 63}, {{0, 0, 0}}, true},
      {"light yellow, red and dark blue inks", {63, 63, 40}, {{63, 0, 0}, {0, 0, 30}}, true},
      {"mid grey just below 3:1", {39, 39, 39}, {{0, 0, 0}}, true},
      {"black", {0, 0, 0}, {{63, 63, 63}}, false},
      {"dark blue", {0, 0, 40}, {{63, 63, 0}}, false},
  };
  for (const Case& c : cases) {
    unsigned char pal[768] = {};
    bool used[256] = {};
    for (int k = 0; k < 3; ++k) pal[k] = c.colour0[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < c.inks.size(); ++i) {
      used[i + 1] = true;
      for (int k = 0; k < 3; ++k) pal[(i + 1) * 3 + static_cast<std::size_t>(k)] = c.inks[i][static_cast<std::size_t>(k)];
    }
    used[0] = true;
    unsigned char shown[3] = {99, 99, 99};
    ASSERT_EQ(core::DarkBackground(pal, used, shown), c.replaced) << c.what;
    if (!c.replaced) continue;
    EXPECT_GE(core::ContrastToWhite(shown[0], shown[1], shown[2]), core::kShownContrastToWhite) << c.what;
    // Far from every ink: no component of it within a quarter of the range
    // of every component of an ink.
    for (const auto& ink : c.inks) {
      int apart = 0;
      for (int k = 0; k < 3; ++k) apart = std::max(apart, std::abs(shown[k] - ink[static_cast<std::size_t>(k)]));
      EXPECT_GE(apart, 16) << c.what;
    }
  }
}

// A black-on-white sheet as an RGB PNG, a PCX whose colour 0 is white, and a
// font file whose palette entry 0 is white, loaded with F3.
TEST(LightBackground, TheBoxAndTextsAreReadableAndTheSavedPaletteKeepsWhite) {
  std::vector<std::uint16_t> rgb(40 * 12 * 3, 255);
  for (int x = 3; x < 30; ++x)
    for (int k = 0; k < 3; ++k) rgb[static_cast<std::size_t>((5 * 40 + x) * 3 + k)] = 0;
  Picture pcx = Pattern(40, 12, 3);
  pcx.palette.assign(768, 0);
  pcx.palette[0] = pcx.palette[1] = pcx.palette[2] = 252;
  TestFont font = SessionFont();
  font.SetColour(0, 63, 63, 63);
  const struct Case {
    const char* what;
    std::string file, bytes;
    std::string load;    // the script lines that load it
    std::string status;  // the status line then
  } cases[] = {
      {"RGB PNG", "white.png", WritePng(Spec(40, 12, 2, 8, rgb)), "key F2\ntype white\nkey Enter\n",
       "PNG file white.png loaded"},
      {"PCX", "white.pcx", EncodePcx(pcx), "key F2\ntype white\nkey Enter\n", "PCX file white.pcx loaded"},
      {"font file", "white.fnt", font.FileBytes(), "key F3\ntype white\nkey Enter\n",
       "FONT File Loaded from white.fnt"},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("light_background");
    WriteFile(dir + "/" + c.file, c.bytes);
    const RunResult r = RunProgram(dir, "mouse 100 100\n" + c.load + "wait 1\nshot s.png\n" +
                                            "key F4\ntype y\ntype out\nkey Enter\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    const Shot s = ReadShot(dir + "/s.png");
    EXPECT_GE(ContrastToWhite(s, 0), 3.0) << c.what;
    EXPECT_EQ(s.palette.substr(255 * 3, 3), "\xff\xff\xff") << c.what;
    // The status line, white on colour 0, and the box's corner, white.
    EXPECT_TRUE(ShotShows(s, c.status, kStatusX, kStatusScreenRow)) << c.what;
    int white = 0;
    for (int x = 100; x < 118; ++x) white += s.at(x, 100) == 255;
    EXPECT_GE(white, 8) << c.what;
    EXPECT_EQ(s.at(150, 150), 0) << c.what;
    const std::string saved = ReadFile(dir + "/out.fnt");
    ASSERT_GT(saved.size(), 6u) << c.what;
    EXPECT_EQ(saved.substr(3, 3), "\x3f\x3f\x3f") << c.what;
  }
}

}  // namespace
