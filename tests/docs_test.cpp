// What the README shows and tells: its screenshots are what their script
// makes the program show, and its ImageMagick commands turn a PNG into a
// picture that F2 loads with colour 0 as the background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

const std::string kReadme = std::string(GLYPHSTER_SOURCE_DIR) + "/README.md";

TEST(Docs, ScreenshotsAreWhatTheirScriptShows) {
  const std::string dir = ScratchDir("docs_screens");
  fs::copy_file(std::string(GLYPHSTER_EXAMPLES_DIR) + "/alphabet.pcx", dir + "/alphabet.pcx");
  const RunResult r = RunProgram(dir, ReadFile(std::string(GLYPHSTER_SOURCE_DIR) + "/docs/screens.script"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string readme = ReadFile(kReadme);
  for (const std::string name : {"editor", "result", "viewer", "help"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(readme.find("(docs/" + name + ".png)"), std::string::npos) << "README does not show it";
    const Shot now = ReadShot(dir + "/" + name + ".png");
    const Shot doc = ReadShot(std::string(GLYPHSTER_SOURCE_DIR) + "/docs/" + name + ".png");
    ASSERT_EQ(doc.width, 2 * now.width);
    ASSERT_EQ(doc.height, 2 * now.height);
    int differ = 0;
    for (int y = 0; y < doc.height; ++y)
      for (int x = 0; x < doc.width; ++x)
        if (doc.palette.substr(3u * doc.at(x, y), 3) != now.palette.substr(3u * now.at(x / 2, y / 2), 3)) ++differ;
    EXPECT_EQ(differ, 0) << "docs/" << name << ".png is out of date: make screenshots";
  }
}

// A 64 x 24 picture: ink in columns 4 to 9 (black, on white only), 14 to 21
// (red) and a blue disc round (34, 12) of radius 4, edges smoothed.
struct PngCase {
  const char* what;
  const char* draw;     // ImageMagick arguments that make glyphs.png
  const char* command;  // as the README gives it
  bool black_ink;
};

const PngCase kPngCases[] = {
    {"drawn on black or transparent",
     "-size 64x24 xc:none -fill '#c02020' -draw 'rectangle 14,4 21,19' -fill '#2040c0' -draw 'circle 34,12 38,12'",
     "convert glyphs.png -background black -alpha remove +dither -colors 255 glyphs.pcx", false},
    {"drawn on white",
     "-size 64x24 xc:white -fill black -draw 'rectangle 4,4 9,19' -fill '#c02020' -draw 'rectangle 14,4 21,19' "
     "-fill '#2040c0' -draw 'circle 34,12 38,12'",
     "convert glyphs.png -background white -alpha remove -fill '#010101' -opaque black -fuzz 10% "
     "-fill black -opaque white +dither -colors 255 glyphs.pcx",
     true},
};

TEST(Docs, PngToPcxCommandsMakeTheBackgroundColourZero) {
  const std::string readme = ReadFile(kReadme);
  for (const PngCase& c : kPngCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(readme.find(c.command), std::string::npos) << "README does not give: " << c.command;
    const std::string dir = ScratchDir("docs_png_to_pcx");
    ASSERT_EQ(std::system(("cd '" + dir + "' && convert " + c.draw + " glyphs.png && " + c.command).c_str()), 0);

    const RunResult r = RunProgram(dir, "mouse 200 150\nkey F2\ntype glyphs\nkey Enter\nwait 1\nshot s.png\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Shot s = ReadShot(dir + "/s.png");
    // The picture's edges and the gaps between the glyphs: background.
    for (int x = 0; x < 64; ++x) {
      EXPECT_EQ(s.at(x, 0), 0) << x;
      EXPECT_EQ(s.at(x, 23), 0) << x;
    }
    for (int y = 0; y < 24; ++y) {
      EXPECT_EQ(s.at(0, y), 0) << y;
      EXPECT_EQ(s.at(11, y), 0) << y;
      EXPECT_EQ(s.at(63, y), 0) << y;
    }
    // Ink: not 0, nor 255 (which the editor shows white), one colour each.
    const int red = s.at(17, 12), blue = s.at(34, 12);
    EXPECT_NE(red, 0);
    EXPECT_NE(blue, 0);
    EXPECT_NE(red, blue);
    EXPECT_NE(red, 255);
    EXPECT_NE(blue, 255);
    if (c.black_ink) {
      EXPECT_NE(s.at(6, 12), 0);
      EXPECT_NE(s.at(6, 12), red);
    }
  }
}

}  // namespace
