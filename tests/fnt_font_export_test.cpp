// glyphster-fnt export to today's font formats, each read back by the
// programs that use them: FreeType (through Pillow) draws the TrueType font
// pixel for pixel at whole multiples of its native size; fontTools checks
// its tables and outlines; OTS (the sanitizer browsers use) accepts it;
// woff2_decompress gives it back; FreeType and pango-view draw the OTB
// strike; headless Chromium draws the web specimen in its colours.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "core/cp437.h"
#include "core/widen.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tests/support/tools.h"

namespace {

using namespace test_support;

unsigned Unicode(int code) { return static_cast<unsigned>(core::cp437::to_unicode(static_cast<std::uint8_t>(code))); }

// The sample set and the shapes outlines get wrong: a ring (a hole), pixels
// that touch only at their corners, one pixel, and a glyph of 40 x 20.
TestFont OutlineFont() {
  TestFont f = SampleFont();
  f.Set({'O', {"#####", "#...#", "#.+.#", "#...#", "#####"}});
  f.Set({'x', {"#.#", ".#.", "#.#", ".#."}});
  f.Set({'.', {"#"}});
  std::vector<std::string> big;
  for (int r = 0; r < 20; ++r) {
    std::string row(40, '.');
    for (int c = 0; c < 40; ++c)
      if (r == 0 || r == 19 || c == 0 || c == 39 || c == 2 * r || (r + c) % 7 == 0) row[static_cast<std::size_t>(c)] = '#';
    big.push_back(row);
  }
  f.Set({'#', big});
  return f;
}

// The set's pixel size: the highest glyph top to the lowest glyph bottom.
int NativeSize(const TestFont& f, int baseline) {
  int top = 0, bottom = 0;
  for (int c = 1; c < 256; ++c)
    if (f.glyph(c) && f.h(c) > 0) {
      const int b = baseline < 0 ? f.h(c) : baseline;
      top = std::max(top, b);
      bottom = std::min(bottom, b - f.h(c));
    }
  return top - bottom;
}

// What a glyph drawn at `k` times the native size must cover: its box from
// the pen position (x right, y down from the baseline) and its pixels in
// that box, '1' inside; "-" when it draws nothing. `want(v)` picks the pixels.
template <typename Pick>
std::string Expected(const TestFont& f, int code, int baseline, int k, Pick want) {
  const int w = f.w(code), h = f.h(code), b = baseline < 0 ? h : baseline;
  int c0 = w, c1 = -1, r0 = h, r1 = -1;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (want(f.px(code, c, r))) c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
  if (c1 < 0) return "-";
  std::ostringstream s;
  s << c0 * k << ' ' << (r0 - b) * k << ' ' << (c1 - c0 + 1) * k << ' ' << (r1 - r0 + 1) * k << ' ';
  for (int y = r0 * k; y < (r1 + 1) * k; ++y)
    for (int x = c0 * k; x < (c1 + 1) * k; ++x) s << (want(f.px(code, x / k, y / k)) ? '1' : '0');
  return s.str();
}

std::string ExpectedInk(const TestFont& f, int code, int baseline, int k) {
  return Expected(f, code, baseline, k, [](unsigned char v) { return v != 0; });
}

// The Python beside this file: FreeType through Pillow and fontTools, one
// command each (see its first lines).
const std::string kFontScript = std::string(GLYPHSTER_SOURCE_DIR) + "/tests/fnt_font_export_test.py";

std::map<unsigned, std::string> Lines(const std::string& out) {
  std::map<unsigned, std::string> m;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t sp = line.find(' ');
    m[static_cast<unsigned>(std::stoul(line.substr(0, sp)))] = line.substr(sp + 1);
  }
  return m;
}

// Draws the font with FreeType at k times `native` and compares every glyph.
void ExpectFreeTypeDrawsExactly(const std::string& dir, const std::string& py, const std::string& font,
                                const TestFont& f, int native, int spacing, int baseline, int k) {
  SCOPED_TRACE("at " + std::to_string(k) + "x");
  std::vector<std::string> args{kFontScript, "draw", font, std::to_string(native * k)};
  std::map<unsigned, std::string> want;
  for (int code = 1; code < 256; ++code) {
    if (!f.glyph(code)) continue;
    args.push_back(std::to_string(Unicode(code)));
    std::ostringstream s;
    s << (f.w(code) + spacing) * k << ".0 sharp " << ExpectedInk(f, code, baseline, k);
    want[Unicode(code)] = s.str();
  }
  const RunResult r = RunTool(dir, py, args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::map<unsigned, std::string> got = Lines(r.out);
  for (const auto& [cp, line] : want) {
    const auto it = got.find(cp);
    ASSERT_NE(it, got.end()) << "U+" << std::hex << cp;
    EXPECT_EQ(it->second, line) << "U+" << std::hex << cp;
  }
}

RunResult Export(const std::string& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"export", "font.fnt"});
  return RunFnt(dir, args);
}

TEST(FntExportTtf, FreeTypeDrawsEveryGlyphExactlyAtOneTwoAndThreeTimes) {
  const std::string py = PythonWithPillow();
  if (py.empty()) GTEST_SKIP() << "needs python3-pil (make test installs it)";
  const TestFont f = OutlineFont();
  const std::string dir = FontDir("fnt-ttf-freetype", f);
  const struct {
    std::vector<std::string> options;
    int spacing, baseline;
  } cases[] = {{{}, 1, -1}, {{"--spacing", "0"}, 0, -1}, {{"--spacing", "3", "--baseline", "5"}, 3, 5},
               {{"--colour"}, 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> args{"--format", "ttf", "-o", "out.ttf"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = Export(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (int k = 1; k <= 3; ++k)
      ExpectFreeTypeDrawsExactly(dir, py, "out.ttf", f, NativeSize(f, c.baseline), c.spacing, c.baseline, k);
  }
}

// FreeType as programs call it, in its three ways of drawing: hinted in
// monochrome (the way the auto-hinter once took, for want of any bytecode,
// and which could move rows), light-hinted and unhinted in grey. Each draws
// every glyph exactly, sharp, at the native size and its multiples; in
// monochrome FreeType takes the font's own hinting, not the auto-hinter.
TEST(FntExportTtf, FreeTypeDrawsExactlyHintedInMonochromeLightAndUnhinted) {
  const std::string py = PythonWithPillow();
  if (py.empty() || !PythonHas(py, "freetype")) GTEST_SKIP() << "needs python3-freetype (make test installs it)";
  // A font of 14 rows with three of descent, tall marks, a ring and dots.
  TestFont tall = OutlineFont();
  tall.Set({'!', {"#", "#", "#", "#", "#", "#", "#", ".", "#", ".", ".", ".", ".", "."}});
  tall.Set({'$', {"..#..", ".####", "#.#..", "#.#..", ".###.", "..#.#", "..#.#", "####.", "..#..", ".....",
                  ".....", ".....", ".....", "....."}});
  tall.Set({'j', {"..#", "...", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "#.#", ".#.", "...", "..."}});
  tall.Set({'J', {"..###", "...#.", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##..", ".....", ".....",
                  ".....", ".....", ".....", "....."}});
  const struct {
    const char* what;
    TestFont font;
    int spacing, baseline;
  } cases[] = {{"glyphs standing on the baseline", OutlineFont(), 1, -1}, {"a line with descent", tall, 2, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = FontDir("fnt-ttf-modes", c.font);
    std::vector<std::string> args{"--format", "ttf", "-o", "out.ttf", "--spacing", std::to_string(c.spacing)};
    if (c.baseline >= 0) args.insert(args.end(), {"--baseline", std::to_string(c.baseline)});
    ASSERT_EQ(Export(dir, args).status, 0);
    const int native = NativeSize(c.font, c.baseline);
    std::vector<std::string> cps;
    std::map<unsigned, int> code_of;
    for (int code = 1; code < 256; ++code)
      if (c.font.glyph(code)) cps.push_back(std::to_string(Unicode(code))), code_of[Unicode(code)] = code;
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE("at " + std::to_string(k) + "x");
      std::vector<std::string> argv{kFontScript, "modes", "out.ttf", std::to_string(native * k)};
      argv.insert(argv.end(), cps.begin(), cps.end());
      const RunResult r = RunTool(dir, py, argv);
      ASSERT_EQ(r.status, 0) << r.err;
      std::istringstream in(r.out);
      std::map<std::string, int> lines;
      for (std::string way, cp, rest; in >> way >> cp && std::getline(in, rest);) {
        const int code = code_of.at(static_cast<unsigned>(std::stoul(cp)));
        std::ostringstream want;
        want << (c.font.w(code) + c.spacing) * k << ".0 sharp " << ExpectedInk(c.font, code, c.baseline, k);
        EXPECT_EQ(rest.substr(1), want.str()) << way << " U+" << std::hex << Unicode(code);
        ++lines[way];
      }
      for (const char* way : {"mono", "light", "unhinted"}) EXPECT_EQ(lines[way], static_cast<int>(cps.size())) << way;
    }
    std::vector<std::string> argv{kFontScript, "hinter", "out.ttf", std::to_string(native * 3 / 2)};
    argv.insert(argv.end(), cps.begin(), cps.end());
    EXPECT_EQ(RunTool(dir, py, argv).out, "native\n");
  }
}

// A glyph's pixels of colour 0 < `colour`, or its whole ink, as the
// fontTools script lists them: "x,y" from the pen, y down, row by row.
std::string Pixels(const TestFont& f, int code, int baseline, int colour = -1) {
  std::string s;
  const int b = baseline < 0 ? f.h(code) : baseline;
  for (int r = 0; r < f.h(code); ++r)
    for (int c = 0; c < f.w(code); ++c) {
      const unsigned char v = f.px(code, c, r);
      // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, wrongly) on
      // a string literal + std::string.
      if (colour < 0 ? v != 0 : v == colour) {
        if (!s.empty()) s += ' ';
        s += std::to_string(c);
        s += ',';
        s += std::to_string(r - b);
      }
    }
  return s;
}

std::map<std::string, std::string> Report(const std::string& out) {
  std::map<std::string, std::string> m;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::string key = line.substr(0, line.find(' '));
    if (key == "ink" || key == "layer" || key == "bad" || key == "recompiled_differs") {
      const std::size_t second = line.find(' ', key.size() + 1);
      key = line.substr(0, second == std::string::npos ? line.size() : second);
      if (key.rfind("layer", 0) == 0) key = line.substr(0, line.find(' ', second + 1));
    }
    const bool more = m.count(key) && !m[key].empty();
    std::string& entry = m[key];
    if (more) entry += '\n';
    if (line.size() > key.size()) entry += line.substr(key.size() + 1);
  }
  return m;
}

TEST(FntExportTtf, TablesOutlinesAndColourLayersAreConsistent) {
  const std::string py = PythonWithPillow(), ots = Tool("ots-sanitize"), fcquery = Tool("fc-query");
  if (py.empty() || ots.empty() || fcquery.empty() || !PythonHas(py, "fontTools.ttLib"))
    GTEST_SKIP() << "needs python3-fonttools, opentype-sanitizer and fontconfig (make test installs them)";
  const TestFont f = OutlineFont();
  const std::string dir = FontDir("fnt-ttf-tables", f);
  for (const bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "plain");
    std::vector<std::string> args{"--format", "ttf", "-o", "out.ttf", "--name", "M\u00fd Font (v2)/x"};
    if (colour) args.push_back("--colour");
    const RunResult r = Export(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult o = RunTool(dir, ots, {"out.ttf", "/dev/null"});
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    const RunResult fc = RunTool(dir, fcquery, {"--format=%{family}|%{outline}|%{scalable}\n", "out.ttf"});
    EXPECT_EQ(fc.out, "M\u00fd Font (v2)/x|True|True\n") << fc.err;

    const int native = NativeSize(f, -1);
    const RunResult t = RunTool(dir, py, {kFontScript, "tables", "out.ttf", std::to_string(native)});
    ASSERT_EQ(t.status, 0) << t.err;
    std::map<std::string, std::string> got = Report(t.out);
    EXPECT_EQ(got["file_sum"], "b1b0afba");
    EXPECT_EQ(got["tables"], std::string(colour ? "COLR CPAL " : "") + "OS/2 cmap gasp glyf head hhea hmtx loca maxp name post prep");
    for (const auto& [key, value] : got) {
      EXPECT_NE(key.rfind("bad", 0), 0u) << key << " " << value;
      EXPECT_NE(key.rfind("recompiled_differs", 0), 0u) << key;
    }
    EXPECT_EQ(got["ascent"], std::to_string(native) + ".0 descent 0.0 gap 0");
    EXPECT_EQ(got["os2"], "4 0 True True True True True");
    EXPECT_EQ(got["names"], "M\u00fd Font (v2)/x | MFontv2x");
    EXPECT_EQ(got["glyph0"], ".notdef");
    std::string cmap;
    std::set<unsigned> cps;
    for (int code = 1; code < 256; ++code)
      if (f.glyph(code)) cps.insert(Unicode(code));
    for (unsigned cp : cps) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%s%x", cmap.empty() ? "" : " ", cp);
      cmap += hex;
    }
    EXPECT_EQ(got["cmap"], cmap);
    for (int code = 1; code < 256; ++code) {
      if (!f.glyph(code)) continue;
      char key[32];
      std::snprintf(key, sizeof key, "ink %x", Unicode(code));
      const std::string ink = Pixels(f, code, -1);
      EXPECT_EQ(got[key], ink + (ink.empty() ? "" : " ") + "advance " + std::to_string(f.w(code) + 1)) << key;
      if (!colour) continue;
      // One layer a colour, lowest first, each in its palette colour.
      std::string layers;
      std::set<int> used;
      for (int y = 0; y < f.h(code); ++y)
        for (int x = 0; x < f.w(code); ++x)
          if (f.px(code, x, y)) used.insert(f.px(code, x, y));
      for (int c : used) {
        char lk[48];
        std::snprintf(lk, sizeof lk, "layer %x %d", Unicode(code), c);
        std::ostringstream want;
        want << int{core::widen6(f.pal[c * 3u])} << ' ' << int{core::widen6(f.pal[c * 3u + 1])} << ' ' << int{core::widen6(f.pal[c * 3u + 2])}
             << " 255 " << Pixels(f, code, -1, c);
        EXPECT_EQ(got[lk], want.str()) << lk;
        got.erase(lk);
      }
    }
    if (colour) {
      EXPECT_EQ(got["colr"], "0 palettes 1 entries 256");
      for (const auto& [key, value] : got) EXPECT_NE(key.rfind("layer", 0), 0u) << "a layer too many: " << key;
    }
  }
}

// Every field of every table, read back by its name with fontTools, against
// what it is meant to hold for a small set: 'H' of two colours and 4 rows, 'x'
// with a blank top row, a blank space, baseline 3 and spacing 2, so one pixel
// of descent, a native size of 4 and 128 units a pixel (an em of 512).
// Values next to each other differ where they can, so that two fields
// swapped show.
TEST(FntExportTtf, EveryTableFieldReadsBackByNameAsIntended) {
  const std::string py = PythonWithPillow();
  if (py.empty() || !PythonHas(py, "fontTools.ttLib")) GTEST_SKIP() << "needs python3-fonttools (make test installs it)";
  TestFont f;
  f.Set({'H', {"1.1", "222", "1.1", "1.1"}});
  f.Set({'x', {"..", "1.", ".1"}});
  f.SetRaw(' ', 2, 0, "");
  f.SetColour(0, 0, 0, 0), f.SetColour(1, 10, 20, 30), f.SetColour(2, 40, 50, 63), f.SetColour(255, 63, 0, 0);
  const std::string dir = FontDir("fnt-ttf-fields", f);
  // 2024-01-02 03:04:05 UTC: 3787009445 seconds from 1904.
  const struct timespec when[2] = {{1704164645, 0}, {1704164645, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/font.fnt").c_str(), when, 0), 0);
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // What the TrueType font and the bitmap font share but for their glyphs.
  const Fields shared = {
      {"head.tableVersion", "1.0"}, {"head.fontRevision", "1.0"}, {"head.magicNumber", "1594834165"},
      {"head.flags", "11"}, {"head.unitsPerEm", "512"}, {"head.created", "3787009445"},
      {"head.modified", "3787009445"}, {"head.xMin", "0"}, {"head.yMin", "-128"}, {"head.xMax", "384"},
      {"head.yMax", "384"}, {"head.macStyle", "0"}, {"head.lowestRecPPEM", "4"}, {"head.fontDirectionHint", "2"},
      {"head.indexToLocFormat", "1"}, {"head.glyphDataFormat", "0"},
      {"hhea.tableVersion", "65536"}, {"hhea.ascent", "384"}, {"hhea.descent", "-128"}, {"hhea.lineGap", "0"},
      {"hhea.advanceWidthMax", "640"}, {"hhea.minLeftSideBearing", "0"}, {"hhea.minRightSideBearing", "256"},
      {"hhea.xMaxExtent", "384"}, {"hhea.caretSlopeRise", "1"}, {"hhea.caretSlopeRun", "0"},
      {"hhea.caretOffset", "0"}, {"hhea.reserved0", "0"}, {"hhea.reserved1", "0"}, {"hhea.reserved2", "0"},
      {"hhea.reserved3", "0"}, {"hhea.metricDataFormat", "0"},
      {"OS/2.version", "4"}, {"OS/2.usWeightClass", "400"}, {"OS/2.usWidthClass", "5"}, {"OS/2.fsType", "0"},
      {"OS/2.ySubscriptXSize", "307"}, {"OS/2.ySubscriptYSize", "307"}, {"OS/2.ySubscriptXOffset", "0"},
      {"OS/2.ySubscriptYOffset", "51"}, {"OS/2.ySuperscriptXSize", "307"}, {"OS/2.ySuperscriptYSize", "307"},
      {"OS/2.ySuperscriptXOffset", "0"}, {"OS/2.ySuperscriptYOffset", "204"}, {"OS/2.yStrikeoutSize", "128"},
      {"OS/2.yStrikeoutPosition", "192"}, {"OS/2.sFamilyClass", "0"}, {"OS/2.ulUnicodeRange1", "1"},
      {"OS/2.ulUnicodeRange2", "0"}, {"OS/2.ulUnicodeRange3", "0"}, {"OS/2.ulUnicodeRange4", "0"},
      {"OS/2.achVendID", "GSX "}, {"OS/2.fsSelection", "192"}, {"OS/2.usFirstCharIndex", "32"},
      {"OS/2.usLastCharIndex", "120"}, {"OS/2.sTypoAscender", "384"}, {"OS/2.sTypoDescender", "-128"},
      {"OS/2.sTypoLineGap", "0"}, {"OS/2.usWinAscent", "384"}, {"OS/2.usWinDescent", "128"},
      {"OS/2.ulCodePageRange1", "1"}, {"OS/2.ulCodePageRange2", "2147483648"}, {"OS/2.sxHeight", "256"},
      {"OS/2.sCapHeight", "384"}, {"OS/2.usDefaultChar", "0"}, {"OS/2.usBreakChar", "32"},
      {"OS/2.usMaxContext", "0"}, {"OS/2.panose.bFamilyType", "2"}, {"OS/2.panose.bSerifStyle", "0"},
      {"OS/2.panose.bWeight", "0"}, {"OS/2.panose.bProportion", "0"}, {"OS/2.panose.bContrast", "0"},
      {"OS/2.panose.bStrokeVariation", "0"}, {"OS/2.panose.bArmStyle", "0"}, {"OS/2.panose.bLetterForm", "0"},
      {"OS/2.panose.bMidline", "0"}, {"OS/2.panose.bXHeight", "0"},
      {"name.nameRecord[0]", "3 1 1033 1 Fx"}, {"name.nameRecord[1]", "3 1 1033 2 Regular"},
      {"name.nameRecord[2]", "3 1 1033 3 glyphster: Fx"}, {"name.nameRecord[3]", "3 1 1033 4 Fx"},
      {"name.nameRecord[4]", "3 1 1033 5 Version 1.000"}, {"name.nameRecord[5]", "3 1 1033 6 Fx"},
      {"cmap.encodingRecords[0]", "0 3 format 4 language 0 20:uni0020 48:uni0048 78:uni0078"},
      {"cmap.encodingRecords[1]", "3 1 format 4 language 0 20:uni0020 48:uni0048 78:uni0078"},
      {"post.formatType", "2.0"}, {"post.italicAngle", "0.0"}, {"post.underlinePosition", "-128"},
      {"post.underlineThickness", "128"}, {"post.isFixedPitch", "0"}, {"post.minMemType42", "0"},
      {"post.maxMemType42", "0"}, {"post.minMemType1", "0"}, {"post.maxMemType1", "0"},
      {"hmtx..notdef", "advanceWidth 512 lsb 0"}, {"hmtx.uni0020", "advanceWidth 512 lsb 0"},
      {"hmtx.uni0048", "advanceWidth 640 lsb 0"}, {"hmtx.uni0078", "advanceWidth 512 lsb 0"}};
  const Fields ttf = {
      {"hhea.numberOfHMetrics", "7"}, {"maxp.tableVersion", "65536"}, {"maxp.numGlyphs", "7"},
      {"maxp.maxPoints", "16"}, {"maxp.maxContours", "4"}, {"maxp.maxCompositePoints", "0"},
      {"maxp.maxCompositeContours", "0"}, {"maxp.maxZones", "2"}, {"maxp.maxTwilightPoints", "0"},
      {"maxp.maxStorage", "0"}, {"maxp.maxFunctionDefs", "0"}, {"maxp.maxInstructionDefs", "0"},
      {"maxp.maxStackElements", "1"}, {"maxp.maxSizeOfInstructions", "0"}, {"maxp.maxComponentElements", "0"},
      {"maxp.maxComponentDepth", "0"},
      // The advances 4, 4, 5, 4 and the layers' 5, 5, 4 pixels.
      {"OS/2.xAvgCharWidth", "567"},
      {"post.glyphNames", ".notdef uni0020 uni0048 uni0078 uni0048.c1 uni0048.c2 uni0078.c1"},
      {"hmtx.uni0048.c1", "advanceWidth 640 lsb 0"}, {"hmtx.uni0048.c2", "advanceWidth 640 lsb 0"},
      {"hmtx.uni0078.c1", "advanceWidth 512 lsb 0"},
      {"glyf..notdef", "numberOfContours 1 xMin 0 yMin -128 xMax 256 yMax 384 endPtsOfContours [3] instructions 0"},
      {"glyf.uni0020", "numberOfContours 0"},
      {"glyf.uni0048", "numberOfContours 1 xMin 0 yMin -128 xMax 384 yMax 384 endPtsOfContours [11] instructions 0"},
      {"glyf.uni0078", "numberOfContours 2 xMin 0 yMin 0 xMax 256 yMax 256 endPtsOfContours [3, 7] instructions 0"},
      {"glyf.uni0048.c1",
       "numberOfContours 4 xMin 0 yMin -128 xMax 384 yMax 384 endPtsOfContours [3, 7, 11, 15] instructions 0"},
      {"glyf.uni0048.c2", "numberOfContours 1 xMin 0 yMin 128 xMax 384 yMax 256 endPtsOfContours [3] instructions 0"},
      {"glyf.uni0078.c1", "numberOfContours 2 xMin 0 yMin 0 xMax 256 yMax 256 endPtsOfContours [3, 7] instructions 0"},
      // FreeType's own hinter, not its auto-hinter: dropout control on, no
      // glyph moved; grid-fitting and smoothing at every size.
      {"prep.instructions", "PUSHW[ ] 511 SCANCTRL[ ] PUSHB[ ] 5 SCANTYPE[ ]"}, {"gasp.version", "1"},
      {"gasp.gaspRanges[65535]", "15"},
      {"COLR.version", "0"}, {"COLR.uni0048", "uni0048.c1:1 uni0048.c2:2"}, {"COLR.uni0078", "uni0078.c1:1"},
      {"CPAL.version", "0"}, {"CPAL.numPaletteEntries", "256"}, {"CPAL.numPalettes", "1"},
      // Blue, green, red, alpha: the 6-bit levels widened.
      {"CPAL.colorRecords[0]", "0 0 0 255"}, {"CPAL.colorRecords[1]", "121 81 40 255"},
      {"CPAL.colorRecords[2]", "255 203 162 255"}, {"CPAL.colorRecords[255]", "0 0 255 255"}};
  const Fields otb = {
      {"hhea.numberOfHMetrics", "4"}, {"maxp.tableVersion", "20480"}, {"maxp.numGlyphs", "4"},
      {"OS/2.xAvgCharWidth", "544"}, {"post.glyphNames", ".notdef uni0020 uni0048 uni0078"},
      {"EBLC.version", "2.0"}, {"EBLC.numSizes", "1"}, {"EBLC.bitmapSize.colorRef", "0"},
      {"EBLC.bitmapSize.startGlyphIndex", "0"}, {"EBLC.bitmapSize.endGlyphIndex", "3"},
      {"EBLC.bitmapSize.ppemX", "4"}, {"EBLC.bitmapSize.ppemY", "4"}, {"EBLC.bitmapSize.bitDepth", "1"},
      {"EBLC.bitmapSize.flags", "1"},
      {"EBLC.indexSubTable[0]", "0 3 indexFormat 1 imageFormat 1 imageDataOffset 4 .notdef uni0020 uni0048 uni0078"},
      {"EBDT.version", "2.0"},
      {"EBDT..notdef", "height 4 width 2 bearingX 0 bearingY 3 advance 4 imageData c0c0c0c0"},
      // A blank is one blank pixel, so that it has an image.
      {"EBDT.uni0020", "height 1 width 1 bearingX 0 bearingY 1 advance 4 imageData 00"},
      {"EBDT.uni0048", "height 4 width 3 bearingX 0 bearingY 3 advance 5 imageData a0e0a0a0"},
      {"EBDT.uni0078", "height 2 width 2 bearingX 0 bearingY 2 advance 4 imageData 8040"}};
  Fields lines;
  for (const char* side : {"hori", "vert"}) {
    const std::string at = std::string("EBLC.bitmapSize.") + side + ".";
    for (const auto& [name, value] : Fields{{"ascender", "3"}, {"descender", "-1"}, {"widthMax", "3"},
                                            {"caretSlopeNumerator", "1"}, {"caretSlopeDenominator", "0"},
                                            {"caretOffset", "0"}, {"minOriginSB", "0"}, {"minAdvanceSB", "2"},
                                            {"maxBeforeBL", "3"}, {"minAfterBL", "-1"}, {"pad1", "0"}, {"pad2", "0"}})
      lines.emplace_back(at + name, value);
  }
  const struct {
    const char* format;
    std::vector<std::string> options;
    std::vector<const Fields*> fields;
  } cases[] = {{"ttf", {"--colour"}, {&shared, &ttf}}, {"otb", {}, {&shared, &otb, &lines}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<std::string> args{"--format", c.format, "-o", "out.font", "--spacing", "2", "--baseline", "3",
                                  "--name", "Fx"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = Export(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult t = RunTool(dir, py, {kFontScript, "fields", "out.font"});
    ASSERT_EQ(t.status, 0) << t.err;
    std::map<std::string, std::string> got;
    std::istringstream in(t.out);
    for (std::string line; std::getline(in, line);) got[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
    // The checksum adjustment is whatever makes the file sum right, which
    // the tables test checks.
    EXPECT_EQ(got.erase("head.checkSumAdjustment"), 1u);
    for (const Fields* fields : c.fields)
      for (const auto& [key, value] : *fields) {
        EXPECT_EQ(got[key], value) << key;
        got.erase(key);
      }
    for (const auto& [key, value] : got) ADD_FAILURE() << "a field without an intended value: " << key << " " << value;
  }
}

// A set of one width is a monospaced font, as terminals want it: every
// advance the same, .notdef's too, and post saying so.
TEST(FntExportTtf, ASetOfOneWidthIsMonospaced) {
  const std::string py = PythonWithPillow();
  if (py.empty() || !PythonHas(py, "fontTools.ttLib")) GTEST_SKIP() << "needs python3-fonttools (make test installs it)";
  TestFont mono;
  mono.Set({'A', {".#.", "#.#", "###"}});
  mono.Set({'B', {"##.", "###", "##."}});
  mono.SetRaw(' ', 3, 0, "");
  const struct {
    const char* what;
    TestFont font;
    const char* says;  // post's isFixedPitch and the advances, in pixels
  } cases[] = {{"one width", mono, "1 [4]\n"}, {"several widths", OutlineFont(), "0 [2, 3, 4, 5, 6, 7, 10, 11, 41]\n"}};
  for (const auto& c : cases)
    for (const char* format : {"ttf", "otb"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + format);
      const std::string dir = FontDir("fnt-mono", c.font);
      const RunResult r = Export(dir, {"--format", format, "-o", "out.font"});
      ASSERT_EQ(r.status, 0) << r.err;
      const RunResult t = RunTool(dir, py, {kFontScript, "pitch", "out.font", std::to_string(NativeSize(c.font, -1))});
      EXPECT_EQ(t.out, c.says) << t.err;
    }
}

TEST(FntExportWoff2, OtsAcceptsItAndItDecompressesToAFontThatDrawsTheSame) {
  const std::string py = PythonWithPillow(), ots = Tool("ots-sanitize"), decompress = Tool("woff2_decompress"),
                    fcquery = Tool("fc-query");
  if (py.empty() || ots.empty() || decompress.empty() || fcquery.empty())
    GTEST_SKIP() << "needs python3-pil, opentype-sanitizer, woff2 and fontconfig (make test installs them)";
  const TestFont f = OutlineFont();
  const std::string dir = FontDir("fnt-woff2", f);
  for (const bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "plain");
    std::vector<std::string> args{"--format", "woff2", "-o", "web.woff2"};
    if (colour) args.push_back("--colour");
    const RunResult r = Export(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // the woff2 library's own report stays quiet
    EXPECT_EQ(ReadFile(dir + "/web.woff2").substr(0, 4), "wOF2");
    const RunResult o = RunTool(dir, ots, {"web.woff2", "/dev/null"});
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    const RunResult fc = RunTool(dir, fcquery, {"--format=%{family}|%{outline}\n", "web.woff2"});
    EXPECT_EQ(fc.out, "web|True\n") << fc.err;
    const RunResult d = RunTool(dir, decompress, {"web.woff2"});
    ASSERT_EQ(d.status, 0) << d.err;
    for (int k = 1; k <= 2; ++k) ExpectFreeTypeDrawsExactly(dir, py, "web.ttf", f, NativeSize(f, -1), 1, -1, k);
  }
}

// ---- OTB ------------------------------------------------------------------

// The README's fontconfig rule for a bitmap font, for the family "Pixel Test".
constexpr const char* kAcceptPixelTest = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <acceptfont>
      <pattern><patelt name="family"><string>Pixel Test</string></patelt></pattern>
    </acceptfont>
  </selectfont>
</fontconfig>
)";

TEST(FntExportOtb, FreeTypeAndPangoDrawTheStrikeExactly) {
  const std::string py = PythonWithPillow(), fcquery = Tool("fc-query"), pango = Tool("pango-view");
  if (py.empty() || fcquery.empty() || pango.empty())
    GTEST_SKIP() << "needs python3-pil, fontconfig and pango1.0-tools (make test installs them)";
  const TestFont f = OutlineFont();
  const std::string dir = FontDir("fnt-otb", f);
  for (const auto& [spacing, baseline] : {std::pair{1, -1}, std::pair{2, 5}}) {
    SCOPED_TRACE(baseline);
    const int native = NativeSize(f, baseline);
    std::vector<std::string> args{"--format", "otb", "-o", "pixel.otb", "--name", "Pixel Test"};
    args.insert(args.end(), {"--spacing", std::to_string(spacing)});
    if (baseline >= 0) args.insert(args.end(), {"--baseline", std::to_string(baseline)});
    const RunResult r = Export(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult fc = RunTool(dir, fcquery, {"--format=%{family}|%{pixelsize}|%{outline}|%{scalable}\n", "pixel.otb"});
    EXPECT_EQ(fc.out, "Pixel Test|" + std::to_string(native) + "|False|False\n") << fc.err;
    ExpectFreeTypeDrawsExactly(dir, py, "pixel.otb", f, native, spacing, baseline, 1);
  }

  // Pango, as a GTK program draws it, on the system's fontconfig (Debian's
  // rejects bitmap fonts), the font installed and accepted for this user
  // only, as the README says: in the user's fonts folder, with an
  // acceptfont rule in the user's fontconfig file. Here the user's folders
  // are the test's own.
  const int native = NativeSize(f, -1);
  std::filesystem::create_directories(dir + "/data/fonts");
  std::filesystem::create_directories(dir + "/config/fontconfig");
  const RunResult e = Export(dir, {"--format", "otb", "-o", "data/fonts/pixel.otb", "--name", "Pixel Test"});
  ASSERT_EQ(e.status, 0) << e.err;
  WriteFile(dir + "/config/fontconfig/fonts.conf", kAcceptPixelTest);
  // The rule is the README's, with the font's name for NAME.
  std::string readme_rule = kAcceptPixelTest;
  readme_rule.replace(readme_rule.find("Pixel Test"), 10, "NAME");
  EXPECT_NE(ReadFile(std::string(GLYPHSTER_SOURCE_DIR) + "/README.md").find(readme_rule), std::string::npos)
      << "the README gives another rule";
  const std::string line = "AgO#x";
  const RunResult p = test_support::RunArgv(
      dir, {pango, "--no-display", "--font=Pixel Test " + std::to_string(native) + "px", "--margin=0", "--text=" + line,
            "-o", "line.png"},
      {"XDG_DATA_HOME=" + dir + "/data", "XDG_CONFIG_HOME=" + dir + "/config", "XDG_CACHE_HOME=" + dir + "/cache"});
  ASSERT_EQ(p.status, 0) << p.err;
  const Rgba shot = ReadPng(dir + "/line.png");
  // Black glyphs on white, side by side at their advances, standing on the
  // line's baseline (the strike's ascent below the top).
  int pen = 0;
  std::string got, want;
  for (char ch : line) {
    const int code = static_cast<unsigned char>(ch);
    for (int y = 0; y < f.h(code); ++y)
      for (int x = 0; x < f.w(code); ++x) {
        want.push_back(f.px(code, x, y) ? '#' : '.');
        const int sx = pen + x, sy = native - f.h(code) + y;
        got.push_back(sx < shot.width && sy < shot.height && shot.at(sx, sy)[0] == 0 ? '#' : '.');
      }
    pen += f.w(code) + 1;
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(shot.width, pen);
  EXPECT_EQ(shot.height, native);
  int grey = 0, inked = 0;
  for (int i = 0; i < shot.width * shot.height; ++i) {
    const unsigned char v = shot.px[static_cast<std::size_t>(i * 4)];
    grey += v != 0 && v != 255;
    inked += v == 0;
  }
  EXPECT_EQ(grey, 0);
  EXPECT_EQ(inked, static_cast<int>(std::count(want.begin(), want.end(), '#')));
}

// ---- the web specimen -------------------------------------------------

// The top-left corner of the first place in `shot` that shows `code` at k
// times: each pixel a k x k block of its colour, colour 0 the page's.
bool Shows(const Rgba& shot, const TestFont& f, const std::array<unsigned char, 768>& rgb, int code, int k) {
  const int w = f.w(code) * k, h = f.h(code) * k;
  for (int oy = 0; oy + h <= shot.height; ++oy)
    for (int ox = 0; ox + w <= shot.width; ++ox) {
      bool all = true;
      for (int y = 0; all && y < h; ++y)
        for (int x = 0; all && x < w; ++x) {
          const unsigned v = f.px(code, x / k, y / k);
          const unsigned char* p = shot.at(ox + x, oy + y);
          all = p[0] == rgb[v * 3] && p[1] == rgb[v * 3 + 1] && p[2] == rgb[v * 3 + 2];
        }
      if (all) return true;
    }
  return false;
}

// Chromium's arguments for a page read from disk, headless.
std::vector<std::string> ChromiumOn(const std::string& chromium, const std::string& dir, const std::string& page,
                                    const std::vector<std::string>& what) {
  std::vector<std::string> argv{chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                "--hide-scrollbars", "--user-data-dir=" + dir + "/profile", "--window-size=1000,800"};
  if (geteuid() == 0) argv.insert(argv.begin() + 1, "--no-sandbox");
  argv.insert(argv.end(), what.begin(), what.end());
  argv.push_back("file://" + page);
  return argv;
}

// The text of an element as Chromium's DOM serialisation writes it.
std::string Serialised(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out.push_back(c);
  }
  return out;
}

TEST(FntExportWeb, ChromiumShowsTheGlyphsPixelExactlyInTheirColours) {
  const std::string chromium = Tool("chromium");
  if (chromium.empty()) GTEST_SKIP() << "needs chromium (make test installs it)";
  TestFont many = OutlineFont();
  TestFont one;
  one.Set({'A', {".##.", "#..#", "####", "#..#", "#..#"}});
  one.Set({'H', {"#..#", "#..#", "####", "#..#", "#..#"}});
  const struct {
    const char* what;
    TestFont font;
    std::vector<int> codes;
  } cases[] = {{"several colours: a colour font", many, {0xC4, 'g', 'O', 0x82}}, {"one colour", one, {'A', 'H'}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = FontDir("fnt-web", c.font);
    const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "web", "-o", "specimen", "--name", "Pix"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Listing(dir + "/specimen"), (std::set<std::string>{"Pix.woff2", "index.html"}));
    const std::string html = ReadFile(dir + "/specimen/index.html");
    EXPECT_NE(html.find("src: url(\"Pix.woff2\") format(\"woff2\");"), std::string::npos);
    EXPECT_NE(html.find("contenteditable"), std::string::npos);

    const RunResult shot = test_support::RunArgv(
        dir, ChromiumOn(chromium, dir, dir + "/specimen/index.html", {"--screenshot=" + dir + "/shot.png"}));
    ASSERT_EQ(shot.status, 0) << shot.err;
    const Rgba png = ReadPng(dir + "/shot.png");
    std::array<unsigned char, 768> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = core::widen6(c.font.pal[i]);
    for (int code : c.codes) EXPECT_TRUE(Shows(png, c.font, rgb, code, 2)) << "slot " << code << " not exact at 2x";
  }
}

// A font's name is the user's text and lands in the page's title, heading,
// CSS strings inside <style> and the CSS shown to copy; the set's metadata
// and sample text land in paragraphs, a link's address and the sample line.
// No such text can end its string, attribute or element. Each script below
// would mark the page if it ran; the heading and the sample show the text
// as text, and the glyphs still draw in the font of that name.
TEST(FntExportWeb, HostileTextsRunNoScriptAndShowAsText) {
  const std::string chromium = Tool("chromium");
  if (chromium.empty()) GTEST_SKIP() << "needs chromium (make test installs it)";
  // Written so that the mark, "hacked", appears only when the script runs.
  const std::string mark = "document.documentElement.setAttribute('data-x','hac'+'ked')";
  const char* const names[] = {
      "</style><script>MARK</script>",
      "</title><script>MARK</script>",
      "\"><img src=x onerror=\"MARK\">",
      "'><svg onload='MARK'>",
      "\\\";}</style><script>MARK</script><style>",
      "x\\",
      "<!--<script>MARK</script>-->",
      "</pre><script>MARK</script><pre>",
      "line\nbreak & <b>bold</b>",
      "javascript:MARK",
  };
  TestFont one;
  one.Set({'A', {".##.", "#..#", "####", "#..#", "#..#"}});
  std::array<unsigned char, 768> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = core::widen6(one.pal[i]);
  int n = 0;
  for (const char* hostile : names) {
    std::string name = hostile;
    for (std::size_t at; (at = name.find("MARK")) != std::string::npos;) name.replace(at, 4, mark);
    SCOPED_TRACE(name);
    const std::string dir = FontDir("fnt-web-hostile-" + std::to_string(n++), one);
    const RunResult set = RunFnt(dir, {"set", "font.fnt", "--description", name, "--version", name, "--designer", name,
                                       "--designer-url", "https://example.org/" + name, "--copyright", name,
                                       "--licence-url", name, "--sample", name});
    ASSERT_EQ(set.status, 0) << set.err;
    const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "web", "-o", "specimen", "--name", name});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = dir + "/specimen/index.html";
    const RunResult dom = RunArgv(dir, ChromiumOn(chromium, dir, page, {"--dump-dom"}));
    ASSERT_EQ(dom.status, 0) << dom.err;
    EXPECT_EQ(dom.out.find("hacked"), std::string::npos) << "a script ran:\n" << dom.out;
    EXPECT_NE(dom.out.find("<h1>" + Serialised(name) + "</h1>"), std::string::npos) << dom.out;
    EXPECT_NE(dom.out.find("<title>" + Serialised(name) + "</title>"), std::string::npos) << dom.out;
    EXPECT_NE(dom.out.find("spellcheck=\"false\">" + Serialised(name) + "</div>"), std::string::npos) << dom.out;
    const RunResult shot = RunArgv(dir, ChromiumOn(chromium, dir, page, {"--screenshot=" + dir + "/shot.png"}));
    ASSERT_EQ(shot.status, 0) << shot.err;
    EXPECT_TRUE(Shows(ReadPng(dir + "/shot.png"), one, rgb, 'A', 2)) << "the glyphs are not drawn in the font";
  }
}

// ---- --palette ------------------------------------------------------------

TEST(FntExportPalette, ColoursComeFromThePictureAtTheirFullEightBits) {
  const std::string py = PythonWithPillow();
  TestFont f;
  f.Set({'A', {"5.", ".6"}});
  // The picture's colours 5 and 6 as drawn: not what 6-bit levels widen to.
  std::array<unsigned char, 768> pal8{};
  const unsigned char c5[3] = {255, 225, 77}, c6[3] = {1, 130, 250};
  for (int i = 0; i < 3; ++i) pal8[15u + i] = c5[i], pal8[18u + i] = c6[i];
  for (std::size_t i = 0; i < 768; ++i) f.pal[i] = static_cast<unsigned char>(pal8[i] >> 2);
  const std::string dir = FontDir("fnt-palette", f);
  // The picture's palette block holds the 8-bit colours.
  Picture sheet = PictureOf(2, 1, std::string("\x05\x06", 2), f.pal);
  sheet.palette.assign(pal8.begin(), pal8.end());
  WriteFile(dir + "/sheet.pcx", EncodePcx(sheet));
  TestFont other = f;
  other.pal[15] = 0;
  WriteFile(dir + "/other.pcx", EncodePcx(PictureOf(2, 1, std::string("\x05\x06", 2), other.pal)));

  auto has = [](const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; };
  {
    const RunResult r = Export(dir, {"--format", "c", "-o", "f.h", "--palette", "sheet.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string h = ReadFile(dir + "/f.h");
    EXPECT_TRUE(has(h, "{255, 225, 77},  {1, 130, 250}")) << h;
  }
  {
    const RunResult r = Export(dir, {"--format", "bmfont", "-o", "f.fnt", "--palette", "sheet.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Rgba page = ReadPng(dir + "/f_0.png");
    EXPECT_EQ(std::vector<unsigned char>(page.at(0, 0), page.at(0, 0) + 4), (std::vector<unsigned char>{255, 225, 77, 255}));
    EXPECT_EQ(std::vector<unsigned char>(page.at(1, 1), page.at(1, 1) + 4), (std::vector<unsigned char>{1, 130, 250, 255}));
  }
  {
    const RunResult r = Export(dir, {"--format", "png", "-o", "sheet.png", "--palette", "sheet.pcx", "--scale", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Rgba sheet = ReadPng(dir + "/sheet.png");
    int found = 0;
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x) {
        const unsigned char* p = sheet.at(x, y);
        found += p[0] == 255 && p[1] == 225 && p[2] == 77;
      }
    EXPECT_EQ(found, 1);
  }
  if (!py.empty() && PythonHas(py, "fontTools.ttLib")) {
    const RunResult web = Export(dir, {"--format", "web", "-o", "site", "--palette", "sheet.pcx"});
    ASSERT_EQ(web.status, 0) << web.err;
    for (const char* format : {"ttf", "woff2"}) {
      const RunResult r = Export(dir, {"--format", format, "--colour", "-o", std::string("f.") + format, "--palette", "sheet.pcx"});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    for (const char* file : {"f.ttf", "f.woff2", "site/site.woff2"}) {
      const RunResult t = RunTool(dir, py, {kFontScript, "cpal", file});
      EXPECT_EQ(t.out, "(77, 225, 255) (250, 130, 1)\n") << file << t.err;  // blue, green, red
    }
  }
  // A PNG's colours as the PNG import numbers them: the top-left pixel's
  // colour the background, then 1, 2, ... in the order they first appear.
  {
    TestFont g;
    g.Set({'A', {"1.", ".2"}});
    for (int i = 0; i < 3; ++i) g.pal[3u + i] = c5[i] >> 2, g.pal[6u + i] = c6[i] >> 2;
    const std::string gdir = FontDir("fnt-palette-png", g);
    WriteFile(gdir + "/sheet.png", test_support::WritePng(test_support::Spec(3, 1, 2, 8, {0, 0, 0, 255, 225, 77, 1, 130, 250})));
    const RunResult r = Export(gdir, {"--format", "c", "-o", "f.h", "--palette", "sheet.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(ReadFile(gdir + "/f.h"), "{0, 0, 0},  {255, 225, 77},  {1, 130, 250},")) << ReadFile(gdir + "/f.h");
  }
  const RunResult bad = Export(dir, {"--format", "c", "-o", "g.h", "--palette", "other.pcx"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("other.pcx is not the picture the set was cut from: its colour 5"), std::string::npos) << bad.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/g.h"));
}

}  // namespace
