// Any character through every export: a set cut from a sheet of French,
// Polish and Russian letters (most without a code page 437 code) read back
// by the programs users read each format with, every character at its code
// point; several sets merged into one font; the set's metadata in each
// format's own fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/utf8.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/run.h"
#include "tests/support/tools.h"

namespace {

using namespace test_support;

const std::string kFontScript = std::string(GLYPHSTER_SOURCE_DIR) + "/tests/fnt_font_export_test.py";

// The characters, by the language fontconfig must find them cover.
const struct Language {
  const char* lang;
  const char* chars;
} kLanguages[] = {
    {"fr", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzÀÂÆÇÈÉÊËÎÏÔŒÙÛÜŸàâæçèéêëîïôœùûüÿ"},
    {"pl", "ĄĆĘŁŃÓŚŹŻąćęłńóśźż"},
    {"ru", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
    {"", "€😀"},  // and one past the Basic Multilingual Plane
};

std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> cps;
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    if (core::utf8::next(text, &at, &cp)) cps.push_back(cp);
  }
  return cps;
}

constexpr int kCellW = 6, kCellH = 8, kAcross = 16;
// Glyph i of a sheet: a 5 x 7 pattern of its own inside a frame in a 6 x 8
// cell, `seed` making the sheets differ.
bool Ink(int i, int c, int r, int seed) {
  if (c >= 5 || r >= 7) return false;
  return r == 0 || r == 6 || c == 0 || c == 4 || ((static_cast<unsigned>(i + seed) * 2654435761u) >> ((r * 5 + c) % 27)) & 1;
}
// The sheet of `n` cells, glyph i in cell i.
std::string Sheet(int n, int seed) {
  const int rows = (n + kAcross - 1) / kAcross, w = kAcross * kCellW, h = rows * kCellH;
  std::string px(static_cast<std::size_t>(w * h), '\0');
  for (int i = 0; i < n; ++i)
    for (int r = 0; r < kCellH; ++r)
      for (int c = 0; c < kCellW; ++c)
        if (Ink(i, c, r, seed))
          px[static_cast<std::size_t>((i / kAcross * kCellH + r) * w + i % kAcross * kCellW + c)] = 7;
  return EncodePcx(PictureOf(w, h, px, TestFont().pal));
}
// What FreeType must draw for glyph i at the native size (8 rows): its box
// from the pen and its pixels, as the draw script reports them.
std::string Drawn(int i, int seed) {
  std::ostringstream s;
  s << "0 -8 5 7 ";
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 5; ++c) s << (Ink(i, c, r, seed) ? '1' : '0');
  return s.str();
}

// Cuts `chars` from a sheet of their own into dir/NAME.fnt.
void CutSet(const std::string& dir, const std::string& name, const std::string& chars, int seed) {
  WriteFile(dir + "/" + name + ".pcx", Sheet(static_cast<int>(CodePoints(chars).size()), seed));
  const RunResult r = RunFnt(dir, {"cut", name + ".pcx", "--no-trim", "-o", name + ".fnt", "0,0:6x8:" + chars});
  ASSERT_EQ(r.status, 0) << r.err;
}

std::map<unsigned, std::string> Lines(const std::string& out) {
  std::map<unsigned, std::string> m;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t sp = line.find(' ');
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    m[static_cast<unsigned>(std::stoul(line.substr(0, sp)))] = line.substr(sp + 1);
  }
  return m;
}

TEST(FntUnicodeExport, EveryFormatHasEveryCharacterAtItsCodePoint) {
  const std::string py = PythonWithPillow();
  if (py.empty() || !PythonHas(py, "fontTools.ttLib") || Tool("fc-query").empty() || Tool("bdftopcf").empty() ||
      Tool("psfxtable").empty() || Tool("ots-sanitize").empty())
    GTEST_SKIP() << "needs python3-fonttools, fontconfig, xfonts-utils, kbd and opentype-sanitizer (make test "
                    "installs them)";
  const std::string dir = ScratchDir("fnt-unicode");
  std::string all;
  for (const Language& l : kLanguages) all += l.chars;
  CutSet(dir, "font", all, 0);
  const std::vector<char32_t> chars = CodePoints(all);

  for (const char* format : {"ttf", "woff2", "otb", "bdf", "psf", "bmfont"}) {
    const std::string out = std::string("out.") + (std::string(format) == "bmfont" ? "fnt" : format);
    const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", format, "-o", out});
    ASSERT_EQ(r.status, 0) << format << ": " << r.err;
  }
  // fontTools: every character in the cmap of every OpenType font; OTS,
  // the browsers' sanitiser, accepts the two that are web fonts (it takes
  // no font of bitmaps only, as the OTB is).
  for (const char* font : {"out.ttf", "out.woff2", "out.otb"}) {
    const RunResult c = RunTool(dir, py, {kFontScript, "cmap", font});
    ASSERT_EQ(c.status, 0) << font << ": " << c.err;
    const std::map<unsigned, std::string> cmap = Lines(c.out);
    for (char32_t cp : chars) EXPECT_EQ(cmap.count(cp), 1u) << font << " U+" << std::hex << static_cast<unsigned>(cp);
    if (std::string(font) == "out.otb") continue;
    const RunResult o = RunTool(dir, Tool("ots-sanitize"), {font, "/dev/null"});
    EXPECT_EQ(o.status, 0) << font << ": " << o.out << o.err;
  }
  // FreeType draws each character by its code point, pixel for pixel.
  std::vector<std::string> draw{kFontScript, "draw", "out.ttf", "8"};
  for (char32_t cp : chars) draw.push_back(std::to_string(cp));
  const RunResult d = RunTool(dir, py, draw);
  ASSERT_EQ(d.status, 0) << d.err;
  const std::map<unsigned, std::string> drawn = Lines(d.out);
  for (std::size_t i = 0; i < chars.size(); ++i)
    EXPECT_EQ(drawn.at(chars[i]), "7.0 sharp " + Drawn(static_cast<int>(i), 0)) << "U+" << std::hex
                                                                                 << static_cast<unsigned>(chars[i]);

  // The BDF as X11 compiles it: fontconfig finds French, Polish and Russian.
  ASSERT_EQ(RunTool(dir, Tool("bdftopcf"), {"-o", "out.pcf", "out.bdf"}).status, 0);
  const RunResult q = RunTool(dir, Tool("fc-query"), {"--format=%{lang}", "out.pcf"});
  ASSERT_EQ(q.status, 0) << q.err;
  std::set<std::string> langs;
  std::istringstream in(q.out);
  for (std::string lang; std::getline(in, lang, '|');) langs.insert(lang);
  for (const Language& l : kLanguages)
    if (*l.lang) {
      EXPECT_EQ(langs.count(l.lang), 1u) << l.lang << " not in " << q.out;
    }

  // The console font's Unicode table, as kbd reads it, and the BMFont's ids.
  ASSERT_EQ(RunTool(dir, Tool("psfxtable"), {"-i", "out.psf", "-ot", "table.txt"}).status, 0);
  const std::string table = ReadFile(dir + "/table.txt"), bmfont = ReadFile(dir + "/out.fnt");
  for (char32_t cp : chars) {
    char u[16], id[24];
    std::snprintf(u, sizeof u, "U+%04x", static_cast<unsigned>(cp));
    std::snprintf(id, sizeof id, "char id=%u ", static_cast<unsigned>(cp));
    EXPECT_NE(table.find(u), std::string::npos) << u;
    EXPECT_NE(bmfont.find(id), std::string::npos) << id;
  }
}

TEST(FntUnicodeExport, SetsMergeByCharacterAndASlotOfSeveralCharactersMapsThemAll) {
  const std::string py = PythonWithPillow();
  if (py.empty() || !PythonHas(py, "fontTools.ttLib")) GTEST_SKIP() << "needs python3-fonttools";
  const std::string dir = ScratchDir("fnt-unicode-merge");
  // Latin with Greek capital alpha on the glyph of A; Polish, whose A is
  // drawn differently; Russian.
  CutSet(dir, "latin", kLanguages[0].chars, 0);
  ASSERT_EQ(RunFnt(dir, {"set", "latin.fnt", "--char", "65=U+0041,U+0391"}).status, 0);
  CutSet(dir, "polish", std::string("A") + kLanguages[1].chars, 1);
  CutSet(dir, "russian", kLanguages[2].chars, 2);
  const RunResult r =
      RunFnt(dir, {"export", "latin.fnt", "polish.fnt", "russian.fnt", "--format", "ttf", "-o", "all.ttf"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "glyphster-fnt: polish.fnt draws 1 character differently from latin.fnt (A); the first file's is "
                   "kept\n");
  const RunResult c = RunTool(dir, py, {kFontScript, "cmap", "all.ttf"});
  ASSERT_EQ(c.status, 0) << c.err;
  const std::map<unsigned, std::string> cmap = Lines(c.out);
  std::set<std::string> glyphs;
  std::size_t expected = 1;  // Greek alpha
  for (int l = 0; l < 3; ++l)
    for (char32_t cp : CodePoints(kLanguages[l].chars)) {
      ++expected;
      ASSERT_EQ(cmap.count(cp), 1u) << "U+" << std::hex << static_cast<unsigned>(cp);
      glyphs.insert(cmap.at(cp));
    }
  EXPECT_EQ(cmap.size(), expected);
  EXPECT_EQ(cmap.at(0x0391), cmap.at('A'));  // one glyph for both
  EXPECT_EQ(glyphs.size(), expected - 1);    // every other character a glyph of its own
  EXPECT_NE(c.out.find("glyphs " + std::to_string(expected)), std::string::npos)  // and .notdef
      << c.out;

  // The console font of the three: 512 glyphs, every character in its table.
  if (!Tool("psfxtable").empty()) {
    ASSERT_EQ(RunFnt(dir, {"export", "latin.fnt", "polish.fnt", "russian.fnt", "--format", "psf", "-o", "all.psf"}).status,
              0);
    ASSERT_EQ(RunTool(dir, Tool("psfxtable"), {"-i", "all.psf", "-ot", "all.txt"}).status, 0);
    const std::string table = ReadFile(dir + "/all.txt");
    EXPECT_NE(table.find("0x1ff\t"), std::string::npos);
    for (const auto& [cp, glyph] : cmap) {
      char u[16];
      std::snprintf(u, sizeof u, "U+%04x", cp);
      EXPECT_NE(table.find(u), std::string::npos) << u;
    }
  }
  // The formats that show one set's slots take one file only.
  const RunResult png = RunFnt(dir, {"export", "latin.fnt", "polish.fnt", "--format", "png", "-o", "x.png"});
  EXPECT_EQ(png.status, 2);
  // render takes them as export does.
  const RunResult render = RunFnt(dir, {"render", "latin.fnt", "russian.fnt", "Aя", "-o", "r.png"});
  EXPECT_EQ(render.status, 0) << render.err;
}

TEST(FntUnicodeExport, TheSetsMetadataIsInEveryFormatsOwnFields) {
  const std::string py = PythonWithPillow();
  if (py.empty() || !PythonHas(py, "fontTools.ttLib")) GTEST_SKIP() << "needs python3-fonttools";
  const std::string dir = ScratchDir("fnt-unicode-meta");
  CutSet(dir, "font", "ABC€", 0);
  const RunResult s = RunFnt(
      dir, {"set", "font.fnt", "--name", "Pixel <Sans>", "--family", "Pixel", "--style", "Bold", "--version", "2.5",
            "--designer", "Ann & Bo", "--designer-url", "https://example.org/ann", "--copyright", "(c) 2026 Ann",
            "--licence", "OFL-1.1", "--description", "A \"small\" font", "--sample", "ABC €", "--spacing", "2"});
  ASSERT_EQ(s.status, 0) << s.err;
  // Every export needs no other option now.
  for (const auto& [format, out] : std::vector<std::pair<std::string, std::string>>{
           {"ttf", "m.ttf"}, {"otb", "m.otb"}, {"bdf", "m.bdf"}, {"bmfont", "m.fnt"}, {"c", "m.h"}, {"web", "web"}}) {
    const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", format, "-o", out});
    ASSERT_EQ(r.status, 0) << format << ": " << r.err;
  }
  for (const char* font : {"m.ttf", "m.otb"}) {
    const RunResult n = RunTool(dir, py, {kFontScript, "names", font});
    ASSERT_EQ(n.status, 0) << n.err;
    EXPECT_EQ(n.out,
              "0 (c) 2026 Ann\n1 Pixel\n2 Bold\n3 glyphster: Pixel <Sans>\n4 Pixel <Sans>\n5 Version 2.5\n"
              "6 Pixel-Bold\n8 Ann & Bo\n9 Ann & Bo\n10 A \"small\" font\n11 https://example.org/ann\n"
              "12 https://example.org/ann\n13 Licensed under OFL-1.1 (SPDX)\n"
              "14 https://spdx.org/licenses/OFL-1.1.html\n19 ABC €\nrevision 2.500\n")
        << font;
  }
  const std::string bdf = ReadFile(dir + "/m.bdf");
  for (const char* property :
       {"FAMILY_NAME \"Pixel\"\n", "COPYRIGHT \"(c) 2026 Ann\"\n", "FONT_VERSION \"2.5\"\n",
        "NOTICE \"OFL-1.1 (https://spdx.org/licenses/OFL-1.1.html); designed by Ann & Bo\"\n", "DWIDTH 8 0\n"})
    EXPECT_NE(bdf.find(property), std::string::npos) << property;
  EXPECT_NE(ReadFile(dir + "/m.fnt").find("info face=\"Pixel <Sans>\" "), std::string::npos);
  const std::string header = ReadFile(dir + "/m.h");
  EXPECT_NE(header.find(" * Licence: OFL-1.1\n"), std::string::npos) << header.substr(0, 600);
  EXPECT_NE(header.find(" * Codes whose characters are not code page 437's: 1 U+20AC\n"), std::string::npos);
  const std::string page = ReadFile(dir + "/web/index.html");
  for (const char* html : {"<h1>Pixel &lt;Sans&gt;</h1>", "Designed by <a href=\"https://example.org/ann\">Ann &amp; Bo</a>",
                           "A &quot;small&quot; font", ">ABC €</div>",
                           "<a href=\"https://spdx.org/licenses/OFL-1.1.html\">OFL-1.1</a>"})
    EXPECT_NE(page.find(html), std::string::npos) << html;
}

// head.fontRevision is a signed 16.16 number: a version whose number it
// cannot hold is kept as text beside 1.000, as one that is not a number is,
// rather than wrapped into another revision.
TEST(FntUnicodeExport, TheVersionGoesIntoTheRevisionOnlyWhenItFits) {
  const std::string py = PythonWithPillow();
  if (py.empty() || !PythonHas(py, "fontTools.ttLib")) GTEST_SKIP() << "needs python3-fonttools";
  const std::string dir = ScratchDir("fnt-unicode-version");
  CutSet(dir, "font", "AB", 0);
  const struct {
    const char* version;
    const char* name;
    const char* revision;
  } cases[] = {
      {"32767.999", "Version 32767.999", "revision 32767.999"},
      {"32768.5", "Version 1.000 32768.5", "revision 1.000"},
      {"99999.5", "Version 1.000 99999.5", "revision 1.000"},
      {"123456789012.1", "Version 1.000 123456789012.1", "revision 1.000"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(RunFnt(dir, {"set", "font.fnt", "--version", c.version}).status, 0) << c.version;
    const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "ttf", "-o", "v.ttf"});
    ASSERT_EQ(r.status, 0) << c.version << ": " << r.err;
    const RunResult n = RunTool(dir, py, {kFontScript, "names", "v.ttf"});
    ASSERT_EQ(n.status, 0) << n.err;
    EXPECT_NE(n.out.find(std::string("\n5 ") + c.name + "\n"), std::string::npos) << c.version << ":\n" << n.out;
    EXPECT_NE(n.out.find(std::string("\n") + c.revision + "\n"), std::string::npos) << c.version << ":\n" << n.out;
  }
}

}  // namespace
