// glyphster-fnt render: a text set in a font, compared pixel for pixel with
// the glyphs placed by hand, and every way it is refused.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "core/widen.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/png.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;

// Glyphs of several heights and colours; 'k' is missing, the space is a
// blank two columns wide.
TestFont RenderFont() {
  TestFont f;
  f.Set({'H', {"#.#", "#.#", "###", "#.#", "#.#"}});
  f.Set({'i', {"+", ".", "#", "#", "#"}});
  f.Set({',', {".o", "o."}});
  f.SetRaw(' ', 2, 0, "");
  f.Set({'"', {"o.o", "o.o"}});
  f.Set({'y', {"#.#", "#.#", ".#.", ".#.", "+.."}});
  f.Set({'o', {"###", "#.#", "###"}});
  f.Set({'u', {"#.#", "#.#", "w##"}});
  f.Set({'!', {"1", "2", "3", ".", "9"}});
  return f;
}

// The picture a text should give: glyphs at hand-placed positions (top-left
// corners in font pixels), frames for missing characters, all scaled.
struct Expected {
  int w, h, scale;
  std::vector<unsigned char> px;  // RGBA at one pixel a font pixel
  Expected(int width, int height, int s) : w(width), h(height), scale(s), px(static_cast<std::size_t>(width * height * 4), 0) {}
  void Put(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    unsigned char* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  }
  void Glyph(const TestFont& f, const unsigned char* pal8, int code, int x, int y) {
    for (int r = 0; r < f.h(code); ++r)
      for (int c = 0; c < f.w(code); ++c)
        if (const unsigned char v = f.px(code, c, r)) Put(x + c, y + r, pal8[v * 3], pal8[v * 3 + 1], pal8[v * 3 + 2]);
  }
  void Frame(int x, int y, int fw, int fh) {
    for (int r = 0; r < fh; ++r)
      for (int c = 0; c < fw; ++c)
        if (r == 0 || r == fh - 1 || c == 0 || c == fw - 1) Put(x + c, y + r, 255, 0, 255);
  }
  void Check(const Rgba& got) const {
    ASSERT_EQ(got.width, w * scale);
    ASSERT_EQ(got.height, h * scale);
    EXPECT_TRUE(got.has_alpha);
    int wrong = 0;
    for (int y = 0; y < got.height; ++y)
      for (int x = 0; x < got.width; ++x) {
        const unsigned char* want = &px[static_cast<std::size_t>(((y / scale) * w + x / scale) * 4)];
        const unsigned char* is = got.at(x, y);
        // Transparent is transparent, whatever colour it carries.
        const bool same = want[3] == 0 ? is[3] == 0 : std::equal(want, want + 4, is);
        if (!same && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
  }
};

std::array<unsigned char, 768> Widened(const TestFont& f) {
  std::array<unsigned char, 768> p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = core::widen6(f.pal[i]);
  return p;
}

TEST(FntRender, TextIsSetAsTheGlyphsPlacedByHand) {
  const TestFont f = RenderFont();
  const std::string dir = ScratchDir("fnt-render");
  WriteFile(dir + "/font.fnt", f.FileBytes());
  const std::array<unsigned char, 768> pal = Widened(f);
  // As the shell gives "Hi, \"you\"!\nok": a backslash and n.
  const std::string text = "Hi, \"you\"!\\nok";

  // Default: advance = width + 1, every glyph standing on the baseline 5
  // rows below the line's top (the tallest glyph's height).
  {
    Expected e(33, 10, 1);
    const struct { int code, x, y; } at[] = {{'H', 0, 0},  {'i', 4, 0},  {',', 6, 3},  {'"', 12, 3}, {'y', 16, 0},
                                            {'o', 20, 2}, {'u', 24, 2}, {'"', 28, 3}, {'!', 32, 0}, {'o', 0, 7}};
    for (const auto& g : at) e.Glyph(f, pal.data(), g.code, g.x, g.y);
    e.Frame(4, 5, 2, 5);  // 'k': the space's advance, framed
    const RunResult r = RunFnt(dir, {"render", "font.fnt", text, "-o", "a.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    e.Check(ReadPng(dir + "/a.png"));
  }
  // --baseline 1: every glyph's top on the line's top; no spacing; scaled.
  {
    Expected e(24, 10, 3);
    const struct { int code, x, y; } at[] = {{'H', 0, 0},  {'i', 3, 0},  {',', 4, 0},  {'"', 8, 0}, {'y', 11, 0},
                                            {'o', 14, 0}, {'u', 17, 0}, {'"', 20, 0}, {'!', 23, 0}, {'o', 0, 5}};
    for (const auto& g : at) e.Glyph(f, pal.data(), g.code, g.x, g.y);
    e.Frame(3, 5, 2, 5);
    const RunResult r =
        RunFnt(dir, {"render", "font.fnt", text, "-o", "b.png", "--spacing", "0", "--baseline", "1", "--scale", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    e.Check(ReadPng(dir + "/b.png"));
  }
  // A real line feed is a new line too, "\\" a backslash (missing here), and
  // a character without a code page 437 code is missing.
  {
    Expected e(4, 10, 1);
    e.Glyph(f, pal.data(), 'i', 0, 0);
    e.Frame(2, 0, 2, 5);
    e.Frame(0, 5, 2, 5);
    const RunResult r = RunFnt(dir, {"render", "font.fnt", "i\\\\\n€", "-o", "c.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    e.Check(ReadPng(dir + "/c.png"));
  }
}

// --palette takes the picture's own 8-bit colours: (255, 225, 77) stays
// that, where the set's 6-bit level widens to (255, 227, 77).
TEST(FntRender, PaletteOfThePictureAtItsEightBits) {
  TestFont f;
  f.Set({'A', {"1"}});
  f.SetColour(1, 63, 56, 19);  // as the set holds it
  Picture pic;
  pic.width = 2, pic.height = 1, pic.pixels = {0, 1};
  pic.palette.assign(768, 0);
  pic.palette[3] = 255, pic.palette[4] = 225, pic.palette[5] = 77;
  const std::string dir = ScratchDir("fnt-render-palette");
  WriteFile(dir + "/font.fnt", f.FileBytes());
  WriteFile(dir + "/pic.pcx", EncodePcx(pic));
  // The same picture as an RGB PNG on black: its ink is colour 1.
  WriteFile(dir + "/pic.png", WritePng(Spec(2, 1, 2, 8, {0, 0, 0, 255, 225, 77})));
  for (const char* picture : {"", "pic.pcx", "pic.png"}) {
    SCOPED_TRACE(picture);
    const bool own = *picture != 0;
    std::vector<std::string> args{"render", "font.fnt", "A", "-o", "a.png"};
    if (own) args.insert(args.end(), {"--palette", picture});
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Rgba png = ReadPng(dir + "/a.png");
    ASSERT_EQ(png.width, 1);
    EXPECT_EQ(std::vector<int>(png.at(0, 0), png.at(0, 0) + 4),
              own ? (std::vector<int>{255, 225, 77, 255}) : (std::vector<int>{255, 227, 77, 255}));
  }
}

TEST(FntRender, RefusalsSayWhyAndWriteNothing) {
  TestFont blanks;
  blanks.SetRaw(' ', 3, 0, "");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"render", "font.fnt", "Hi", "-o", "font.fnt"}, 1, "font.fnt is the font file being rendered"},
      {{"render", "font.fnt", "\\n", "-o", "out.png"}, 1, "the text has nothing to render"},
      {{"render", "blanks.fnt", "  ", "-o", "out.png"}, 1, "the set has no glyph with rows to render"},
      {{"render", "missing.fnt", "Hi", "-o", "out.png"}, 1, "cannot open missing.fnt"},
      {{"render", "font.fnt", "Hi", "-o", "out.png", "--palette", "font.fnt"}, 1, "font.fnt is not a picture"},
      {{"render", "font.fnt", "Hi", "-o", "out.png", "--palette", "other.pcx"}, 1,
       "other.pcx is not the picture the set was cut from"},
      {{"render", "font.fnt", "Hi", "-o", "out.png", "--scale", "17"}, 2, "--scale takes a whole number from 1 to 16"},
      {{"render", "font.fnt", "Hi", "-o", "out.png", "--spacing", "-1"}, 2, "--spacing takes a whole number from 0 to 255"},
      {{"render", "font.fnt", "Hi", "-o", "out.png", "--format", "png"}, 2, "unknown option '--format'"},
      {{"render", "font.fnt", "-o", "out.png"}, 2, "no text given"},
      {{"render", "font.fnt", "Hi", "there", "-o", "out.png"}, 2, "one text at a time"},
      {{"render", "font.fnt", "Hi"}, 2, "no output given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const std::string dir = ScratchDir("fnt-render-refused");
    WriteFile(dir + "/font.fnt", RenderFont().FileBytes());
    WriteFile(dir + "/blanks.fnt", blanks.FileBytes());
    WriteFile(dir + "/other.pcx", EncodePcx(Pattern(4, 4, 7)));
    const RunResult r = RunFnt(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "blanks.fnt", "font.fnt", "other.pcx"}));
    EXPECT_EQ(ReadFile(dir + "/font.fnt"), RenderFont().FileBytes());
  }
}

// A text wider than a PNG can be (1,000,000 columns) is refused from its
// size before anything is drawn: 120,000 characters once took 117 MB and
// then failed in the writer.
TEST(FntRender, APictureWiderThanAPngIsRefusedBeforeItIsDrawn) {
  const std::string dir = ScratchDir("fnt-render-too-wide");
  WriteFile(dir + "/font.fnt", RenderFont().FileBytes());
  Launch l;
  l.dir = dir;
  l.argv = {GLYPHSTER_FNT_BINARY, "render", "font.fnt", std::string(120000, 'H'), "--spacing", "8", "-o", "out.png"};
  l.max_memory_bytes = 32L << 20;
  const RunResult r = RunAll({l}).front();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err.rfind("glyphster-fnt: the picture would be 1319992 x 5 pixels (a PNG is at most 1000000 a side", 0), 0u)
      << r.err;
  EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "font.fnt"}));
}

}  // namespace
