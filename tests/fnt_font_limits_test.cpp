// The font exports at the limits of their formats: a 16-bit field that
// would wrap (the name table's offsets for a long name, post's glyph-name
// indices for a colour set of 65,281 glyphs) is refused with one line
// before anything is written, while the largest that fit are written whole
// and pass OTS; and the WOFF2 of a set that compresses beyond what the
// browsers' decoder takes as plausible (256 checkerboards, a long name)
// still passes OTS and decompresses to the font.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/run.h"
#include "tests/support/tools.h"

namespace {

using namespace test_support;

// Glyphs of 16 x 16 pixels in the colours 0 to 255, one each, but the
// first `colours` of them (1 to 255) ink; the rest colour 0. Each becomes
// a base glyph and one layer a colour.
TestFont ColourSet(int glyphs, int colours, int last_colours) {
  TestFont f;
  for (int g = 0; g < glyphs; ++g) {
    const int n = g + 1 == glyphs ? last_colours : colours;
    std::string px(256, '\0');
    for (int i = 1; i <= n; ++i) px[static_cast<std::size_t>(i)] = static_cast<char>(i);
    px[0] = 1;  // every glyph ink in its first pixel too
    f.SetRaw(1 + g, 16, 16, px);
  }
  return f;
}

TestFont Checkerboards(int side) {
  TestFont f;
  for (int c = 1; c < 256; ++c) {
    std::string px;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) px.push_back((x + y) % 2 ? '\x07' : '\0');
    f.SetRaw(c, side, side, px);
  }
  return f;
}

std::uint32_t Get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

TestFont OneGlyph() {
  TestFont f;
  f.Set({'A', {"#.", ".#"}});
  return f;
}

TEST(FntFontLimits, FieldsThatWouldWrapAreRefusedBeforeAnythingIsWritten) {
  const struct Case {
    const char* what;
    TestFont font;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      // Six strings, the name three times in UTF-16: 10,892 characters end
      // past 65,535 bytes.
      {"a name of 10,892 characters", OneGlyph(), {"--format", "ttf", "--name", std::string(10892, 'N')},
       "the font's name is too long for its name table"},
      {"a name of 40,000 characters, once cut to 32,767", OneGlyph(),
       {"--format", "otb", "--name", std::string(40000, 'N')}, "the font's name is too long for its name table"},
      {"a name of 10,892 characters, woff2", OneGlyph(), {"--format", "woff2", "--name", std::string(10892, 'N')},
       "the font's name is too long for its name table"},
      // 1 + 255 + 255 x 255 glyphs: post's indices once wrapped to 0 and 1.
      {"a colour set of 65,281 glyphs", ColourSet(255, 255, 255), {"--format", "ttf", "--colour"},
       "the colour font would hold 65281 glyphs (a layer for each colour of each glyph), more than the 65,279 its "
       "post table can name"},
      {"one layer over the limit", ColourSet(255, 255, 254), {"--format", "woff2", "--colour"},
       "the colour font would hold 65280 glyphs"},
      {"the web specimen, in colour by itself", ColourSet(255, 255, 255), {"--format", "web"},
       "the colour font would hold 65281 glyphs"},
      // 255 checkerboards of 127 x 127 and a layer each: a font of 41 MB,
      // which OTS refuses.
      {"a WOFF2 inflating past 30 MiB", Checkerboards(127), {"--format", "woff2", "--colour"},
       "the WOFF2 font would inflate to 41276536 bytes, past the 31457280 (30 MiB) that browsers take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = FontDir("fnt-limits-refused", c.font);
    WriteFile(dir + "/out", "old");
    std::vector<std::string> args{"export", "font.fnt", "-o", "out"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunFnt(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(std::string("glyphster-fnt: ") + c.says, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(ReadFile(dir + "/out"), "old");
    EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "font.fnt", "out"}));
  }
}

TEST(FntFontLimits, TheLargestThatFitAreWrittenWholeAndPassOts) {
  const std::string py = PythonWithPillow(), ots = Tool("ots-sanitize");
  if (py.empty() || ots.empty() || !PythonHas(py, "fontTools.ttLib"))
    GTEST_SKIP() << "needs python3-fonttools and opentype-sanitizer (make test installs them)";
  const struct Case {
    const char* what;
    TestFont font;
    std::vector<std::string> args;
    const char* check;  // Python over the font f, printing what the test expects
    std::string says;
  } cases[] = {
      {"a name of 10,891 characters", OneGlyph(), {"--format", "ttf", "--name", std::string(10891, 'N')},
       "print(len(f['name'].getDebugName(1)), len(f['name'].getDebugName(4)))", "10891 10891\n"},
      {"a colour set of 65,279 glyphs", ColourSet(255, 255, 253), {"--format", "ttf", "--colour"},
       "o = f.getGlyphOrder()\nprint(len(o), len(set(o)), o[-1], o[-253])", "65279 65279 uni00A0.c253 uni00A0.c1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = FontDir("fnt-limits-fit", c.font);
    std::vector<std::string> args{"export", "font.fnt", "-o", "out.ttf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult o = RunTool(dir, ots, {"out.ttf", "/dev/null"});
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    const RunResult t = RunTool(dir, py, {"-c", std::string("from fontTools.ttLib import TTFont\nf = TTFont('out.ttf')\n") + c.check});
    EXPECT_EQ(t.out, c.says) << t.err;
  }
}

TEST(FntFontLimits, WoffOfRepetitiveSetsPassesOtsAndDecompresses) {
  const std::string ots = Tool("ots-sanitize"), decompress = Tool("woff2_decompress");
  if (ots.empty() || decompress.empty()) GTEST_SKIP() << "needs opentype-sanitizer and woff2 (make test installs them)";
  const struct Case {
    const char* what;
    TestFont font;
    std::vector<std::string> args;
    bool padded;
  } cases[] = {
      // These compressed 200 times and more, which OTS and the browsers
      // refuse as implausible.
      {"256 checkerboards of 16 x 16", Checkerboards(16), {}, true},
      {"256 checkerboards in colour layers", Checkerboards(16), {"--colour"}, true},
      {"one glyph with a name of 10,000 characters", OneGlyph(), {"--name", std::string(10000, 'N')}, true},
      {"a set of ordinary compression", SampleFont(), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = FontDir("fnt-limits-woff2", c.font);
    std::vector<std::string> args{"export", "font.fnt", "--format", "woff2", "-o", "out.woff2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const RunResult o = RunTool(dir, ots, {"out.woff2", "/dev/null"});
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    const RunResult d = RunTool(dir, decompress, {"out.woff2"});
    ASSERT_EQ(d.status, 0) << d.err;
    const RunResult back = RunTool(dir, ots, {"out.ttf", "/dev/null"});
    EXPECT_EQ(back.status, 0) << back.out << back.err;
    // Made long enough to inflate at most 100 times, by a private data
    // block of zeros, and no longer: a set of ordinary compression has none.
    const std::string woff2 = ReadFile(dir + "/out.woff2");
    const std::uint32_t sfnt = Get32(woff2, 16), priv_at = Get32(woff2, 40), priv = Get32(woff2, 44);
    EXPECT_EQ(Get32(woff2, 8), woff2.size());
    EXPECT_LE(sfnt, woff2.size() * 100);
    if (priv) {
      EXPECT_EQ(priv_at % 4, 0u);
      EXPECT_EQ(priv_at + priv, woff2.size());
      EXPECT_GT(sfnt, (woff2.size() - 4) * 90);
    }
    EXPECT_EQ(priv != 0, c.padded);
  }
}

}  // namespace
