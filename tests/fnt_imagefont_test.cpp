// export --format imagefont: a LÖVE image font, read back by cut's image-font
// band into the same set, and the newImageFont call it prints.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/png.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;

// Glyphs 5 rows high in colours 7, 12, 200 and 255, a blank and the
// backslash and quote, which the printed Lua string escapes.
TestFont FiveRowFont() {
  TestFont f;
  f.Set({'A', {".#.", "#.#", "###", "#.#", "#.#"}});
  f.Set({'b', {"+..", "+..", "++o", "+.o", "++o"}});
  f.Set({' ', {"...", "...", "...", "...", "..."}});
  f.Set({'\\', {"w.", "w.", ".w", ".w", ".w"}});
  f.Set({'"', {"#.#", "#.#", "...", "...", "..."}});
  f.Set({0, {"#", "#", "#", "#", "#"}});  // slot 0 is no character: left out
  return f;
}

TEST(FntImagefont, ReadBackByTheImageFontBandItIsTheSameSet) {
  struct Case {
    const char* what;
    TestFont font;
    int entries_changed;  // the separator's, when it got a colour of its own
  };
  TestFont clash = FiveRowFont();
  // Every colour no glyph uses has a colour some glyph does: the separator
  // gets a colour of its own.
  for (int i = 0; i < 256; ++i) clash.SetColour(i, 10, 20, 30);
  clash.SetColour(0, 1, 1, 1);
  const Case cases[] = {{"the set's palette", FiveRowFont(), 0}, {"no colour left apart", clash, 1}};
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("fnt-imagefont");
    WriteFile(dir + "/font.fnt", c.font.FileBytes());
    const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "imagefont", "-o", "out.png"});
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, "love.graphics.newImageFont(\"out.png\", \" \\\"A\\\\b\", 1)\n") << c.what;
    // The picture: a separator column, each glyph in code order, a
    // separator after each; colour 0 transparent.
    const Rgba png = ReadPng(dir + "/out.png");
    ASSERT_EQ(png.width, 1 + (3 + 1) + (3 + 1) + (3 + 1) + (2 + 1) + (3 + 1)) << c.what;
    ASSERT_EQ(png.height, 5) << c.what;
    for (int x : {0, 4, 8, 12, 15, 19})
      for (int y = 0; y < 5; ++y) EXPECT_EQ(png.at(x, y)[3], 255) << c.what << " separator " << x;
    EXPECT_EQ(png.at(1, 0)[3], 0) << c.what;  // the space
    EXPECT_EQ(png.at(5, 0)[3], 255) << c.what;  // '"'
    EXPECT_EQ(png.at(6, 0)[3], 0) << c.what;

    const RunResult back = RunFnt(dir, {"cut", "out.png", "-o", "back.fnt", "love: \"A\\\\b"});
    ASSERT_EQ(back.status, 0) << c.what << ": " << back.err;
    const std::vector<std::string> want = FileRecords(c.font.FileBytes()), got = FileRecords(ReadFile(dir + "/back.fnt"));
    for (int code = 1; code < 256; ++code) EXPECT_EQ(got[code], want[code]) << c.what << ": slot " << code;
    // The palette, but for the separator's entry when it had to get a
    // colour of its own.
    const std::string pal_want = c.font.FileBytes().substr(3, 768), pal_got = ReadFile(dir + "/back.fnt").substr(3, 768);
    int differ = 0;
    for (int i = 0; i < 256; ++i) differ += pal_want.substr(i * 3u, 3) != pal_got.substr(i * 3u, 3);
    EXPECT_EQ(differ, c.entries_changed) << c.what;
  }
}

// A glyph of a control character (here a line feed) and a picture name with
// one: the printed call stays one line of Lua that gives back those bytes.
TEST(FntImagefont, TheCallIsOneLineOfLuaWhateverTheCharacters) {
  const std::string dir = ScratchDir("fnt-imagefont-call");
  WriteFile(dir + "/font.fnt", FiveRowFont().FileBytes());
  ASSERT_EQ(RunFnt(dir, {"set", "font.fnt", "--char", "65=U+000A"}).status, 0);
  const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "imagefont", "-o", "a\tb.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "love.graphics.newImageFont(\"a\\009b.png\", \" \\\"\\010\\\\b\", 1)\n");
}

TEST(FntImagefont, GlyphsOfSeveralHeightsStandOnTheBaseline) {
  TestFont f;
  f.Set({'a', {"##", "##"}});
  f.Set({'T', {"###", ".#.", ".#.", ".#."}});
  f.Set({'g', {"++", "++", "++"}});
  const std::string dir = ScratchDir("fnt-imagefont-baseline");
  WriteFile(dir + "/font.fnt", f.FileBytes());
  for (const bool given : {false, true}) {
    std::vector<std::string> args{"export", "font.fnt", "--format", "imagefont", "-o", "out.png"};
    if (given) args.insert(args.end(), {"--baseline", "2", "--spacing", "3"});
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"Tag\", " + std::string(given ? "3" : "1") + ")"), std::string::npos) << r.out;
    const Rgba png = ReadPng(dir + "/out.png");
    // Default: each glyph's bottom on the baseline, the strip 4 rows high.
    // Baseline 2: every glyph's top 2 rows above it, the strip 2 + 2 high.
    ASSERT_EQ(png.height, 4) << given;
    const int a_top = given ? 0 : 2;  // 'a' after T's separator: columns 5 and 6
    EXPECT_EQ(png.at(5, a_top)[3], 255) << given;
    EXPECT_EQ(png.at(5, (a_top + 3) % 4)[3], 0) << given;
  }
}

}  // namespace
