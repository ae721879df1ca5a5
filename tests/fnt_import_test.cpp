// glyphster-fnt import, info and render on fonts of other programs: real
// fonts from Debian's packages come in as their own readers (FreeType,
// psfxtable and a PSF parser, Pillow for BMFont pages) see them, and go back
// out the same; what a .fnt cannot hold is said glyph by glyph; hostile
// files are refused in one line with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fonts.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tests/support/tools.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

// The files an import wrote, as its stdout names them.
std::vector<std::string> Written(const std::string& dir, const RunResult& r) {
  std::vector<std::string> files;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) files.push_back(dir + "/" + line.substr(0, line.find(": ")));
  return files;
}

// The code points of the glyphs stderr says were widened (their advances
// grew) or left out.
struct Said {
  std::set<char32_t> widened, left_out;
  std::map<char32_t, int> moved;  // columns its ink moved right: the ink left of its origin
};
Said SaidOf(const RunResult& r) {
  Said s;
  static const std::regex line(": U\\+([0-9A-F]{4,6}) [^\n]*");
  for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), line); it != std::sregex_iterator(); ++it) {
    const char32_t cp = static_cast<char32_t>(std::stoul((*it)[1], nullptr, 16));
    const std::string text = it->str();
    if (text.find("left out") != std::string::npos) s.left_out.insert(cp);
    else if (text.find("its advance") != std::string::npos) s.widened.insert(cp);
    static const std::regex left("ink ([0-9]+) columns? left of the origin");
    std::smatch m;
    if (std::regex_search(text, m, left)) s.moved[cp] = std::stoi(m[1]);
  }
  return s;
}

// The ink moved `dx` columns right and `dy` rows up.
std::string Moved(const std::string& ink, int dx, int dy) {
  if (dx == 0 && dy == 0) return ink;
  std::istringstream words(ink);
  std::string word, out;
  while (words >> word) {
    const std::size_t comma = word.find(','), second = word.find(',', comma + 1);
    out += " " + std::to_string(std::stoi(word.substr(0, comma)) + dx) + "," +
           std::to_string(std::stoi(word.substr(comma + 1, second - comma - 1)) + dy) +
           (second == std::string::npos ? "" : word.substr(second));
  }
  return out;
}

// Every character of `want` but NUL and those left out has the same ink in
// `got` (moved right as far as it reached left of its origin), and the same
// advance unless it was widened; `got` has no others.
// `dy` moves all of `want` up: a PSF's rows are counted from the top.
void ExpectSameInk(const std::map<char32_t, InkGlyph>& want, const std::map<char32_t, InkGlyph>& got, const Said& said,
                   int dy = 0) {
  std::size_t compared = 0, differ = 0;
  for (const auto& [cp, g] : want) {
    if (cp == 0 || said.left_out.count(cp)) continue;
    ++compared;
    const auto it = got.find(cp);
    if (it == got.end()) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << " is missing";
      ++differ;
    } else if (it->second.ink != Moved(g.ink, said.moved.count(cp) ? said.moved.at(cp) : 0, dy) ||
               (it->second.advance != g.advance && !said.widened.count(cp))) {
      if (++differ <= 5)
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << std::dec << ": advance " << g.advance << ", ink"
                      << g.ink << "\n   became advance " << it->second.advance << ", ink" << it->second.ink;
    }
  }
  EXPECT_EQ(differ, 0u) << "of " << compared;
  EXPECT_GT(compared, 0u);
  for (const auto& [cp, g] : got)
    EXPECT_TRUE(want.count(cp)) << "U+" << std::hex << static_cast<unsigned>(cp) << " was not in the font";
}

struct RealFont {
  const char* what;
  std::string path;       // empty: made by `make` from a font made earlier
  const char* kind;       // how its own readers read it (tests/font_ink.py)
  int size;               // --size; 0 for none
  const char* format;     // the export format that gives it back
  const char* back_kind;  // how that export is read back
};

// The fonts of the round trips; the BMFont one is made from 6x13.
std::vector<RealFont> RealFonts() {
  return {
      {"6x13 (xfonts-base)", "/usr/share/fonts/X11/misc/6x13.pcf.gz", "freetype", 0, "bdf", "freetype"},
      {"helvR12 (xfonts-75dpi)", "/usr/share/fonts/X11/75dpi/helvR12.pcf.gz", "freetype", 0, "bdf", "freetype"},
      {"timR14 (xfonts-100dpi)", "/usr/share/fonts/X11/100dpi/timR14.pcf.gz", "freetype", 0, "bdf", "freetype"},
      {"Lat15-Terminus16 (console-setup)", "/usr/share/consolefonts/Lat15-Terminus16.psf.gz", "psf", 0, "psf", "psf"},
      {"Lat15-Fixed16 (console-setup)", "/usr/share/consolefonts/Lat15-Fixed16.psf.gz", "psf", 0, "psf", "psf"},
      {"Terminus 16 px strike (fonts-terminus)", "/usr/share/fonts/truetype/terminus/TerminusTTF-4.46.0.ttf",
       "freetype", 16, "otb", "freetype"},
      {"a BMFont of 6x13", "", "bmfont", 0, "bmfont", "bmfont"},
      {"DejaVu Sans Mono at 12 px (fonts-dejavu-core)", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
       "freetype", 12, "bdf", "freetype"},
      {"DejaVu Sans Mono at 16 px (fonts-dejavu-core)", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
       "freetype", 16, "bdf", "freetype"},
  };
}

bool HaveTools() {
  return !PythonWithPillow().empty() && PythonHas(PythonWithPillow(), "freetype") && !Tool("psfxtable").empty();
}

// A BMFont made as glyphster makes one, of 6x13's printable ASCII.
std::string MakeBmfont(const std::string& dir) {
  RunResult r = RunFnt(dir, {"import", "/usr/share/fonts/X11/misc/6x13.pcf.gz", "--range", "0x20-0x7E", "-o", "ascii.fnt"});
  EXPECT_EQ(r.status, 0) << r.err;
  r = RunFnt(dir, {"export", "ascii.fnt", "--format", "bmfont", "-o", "fixed.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  return dir + "/fixed.txt";
}

// Import, then all the files exported again as one font: both as the font's
// own readers see the original, bitmaps, advances, code points and baseline,
// apart from the glyphs said to be widened (their advances, and their ink
// moved right by what lay left of the origin).
TEST(FntImport, RealFontsComeInAndGoBackAsTheirOwnReadersSeeThem) {
  if (!HaveTools()) GTEST_SKIP() << "needs python3-freetype, python3-pil and kbd's psfxtable";
  for (const RealFont& f : RealFonts()) {
    SCOPED_TRACE(f.what);
    const std::string dir = ScratchDir("real");
    const std::string source = f.path.empty() ? MakeBmfont(dir) : f.path;
    ASSERT_TRUE(fs::exists(source)) << source;
    std::vector<std::string> args{"import", source, "-o", "font.fnt"};
    if (f.size) args.insert(args.end(), {"--size", std::to_string(f.size)});
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> files = Written(dir, r);
    ASSERT_FALSE(files.empty()) << r.out;
    const Said said = SaidOf(r);
    const std::map<char32_t, InkGlyph> original = FontInk(f.kind, source, f.size);
    // PSF has no baseline: its rows count from the top, the import's
    // baseline below it.
    int dy = 0;
    if (std::string(f.kind) == "psf") {
      const RunResult info = RunFnt(dir, {"info", source});
      const std::size_t above = info.out.find(" above the baseline)");
      ASSERT_NE(above, std::string::npos) << info.out;
      dy = std::stoi(info.out.substr(info.out.rfind('(', above) + 1));
    }
    {
      SCOPED_TRACE("the .fnt files");
      ExpectSameInk(original, FntInk(files, std::string(f.kind) == "bmfont"), said, dy);
    }
    // All the files exported as one font, as its own readers see it.
    const std::string out = std::string("back.") + (std::string(f.format) == "bmfont" ? "txt" : f.format);
    std::vector<std::string> args_back{"export"};
    args_back.insert(args_back.end(), files.begin(), files.end());
    args_back.insert(args_back.end(), {"--format", f.format, "-o", out});
    const RunResult e = RunFnt(dir, args_back);
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.err, "");
    SCOPED_TRACE(std::string("exported as ") + f.format);
    // A PSF read back counts its rows from the top, as the original.
    ExpectSameInk(original, FontInk(f.back_kind, dir + "/" + out), said, std::string(f.back_kind) == "psf" ? 0 : dy);
  }
}

// The records' height of an import: its native size as TrueType.
int RecordsHigh(const std::string& dir, const std::string& font) {
  const RunResult info = RunFnt(dir, {"info", font});
  const std::size_t at = info.out.find("records ");
  EXPECT_NE(at, std::string::npos) << info.out;
  return at == std::string::npos ? 0 : std::stoi(info.out.substr(at + 8));
}

// A BDF made into TrueType, and that imported again at its native size, is
// the set the BDF's import is: the proportional helvR12 with its overhangs,
// and the small font with ink left of its origin and above its ascent.
TEST(FntImport, BdfToTrueTypeAndBackGivesTheSameSet) {
  if (Tool("bdftopcf").empty()) GTEST_SKIP() << "no bdftopcf (xfonts-utils)";
  for (const std::string& source : {std::string("/usr/share/fonts/X11/75dpi/helvR12.pcf.gz"), std::string("mini")}) {
    SCOPED_TRACE(source);
    const std::string dir = ScratchDir("bdf_ttf");
    std::string bdf = dir + "/font.bdf";
    if (source == "mini") {
      WriteFile(bdf, MiniBdf());
    } else {
      // helvR12 as BDF: its own PCF exported.
      const RunResult b = RunFnt(dir, {"export", source, "--format", "bdf", "-o", "font.bdf"});
      ASSERT_EQ(b.status, 0) << b.err;
    }
    RunResult r = RunFnt(dir, {"import", "font.bdf", "-o", "a.fnt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> a = Written(dir, r);
    std::vector<std::string> args{"export"};
    args.insert(args.end(), a.begin(), a.end());
    args.insert(args.end(), {"--format", "ttf", "-o", "font.ttf"});
    r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string size = std::to_string(RecordsHigh(dir, "font.bdf"));
    r = RunFnt(dir, {"import", "font.ttf", "--size", size, "-o", "b.fnt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // nothing more to widen
    const std::map<char32_t, InkGlyph> want = FntInk(a), got = FntInk(Written(dir, r));
    EXPECT_EQ(got.size(), want.size());
    ExpectSameInk(want, got, Said{});
  }
}

TEST(FntImport, WhatAFntCannotHoldIsSaidGlyphByGlyph) {
  const std::string dir = ScratchDir("limits");
  // 300 glyphs from U+0100 on, then one 130 pixels wide at U+4E00.
  std::string bdf = PatternBdf(300, 5, 8, 0x100);
  const std::string wide = "STARTCHAR wide\nENCODING 19968\nSWIDTH 500 0\nDWIDTH 130 0\nBBX 130 1 0 0\nBITMAP\n" +
                           std::string(34, 'F') + "\nENDCHAR\n";
  bdf.replace(bdf.find("CHARS 300"), 9, "CHARS 301");
  bdf.insert(bdf.rfind("ENDFONT"), wide);
  WriteFile(dir + "/big.bdf", bdf);
  WriteFile(dir + "/mini.bdf", MiniBdf());

  RunResult r = RunFnt(dir, {"import", "big.bdf", "-o", "big.fnt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "glyphster-fnt: big.bdf: U+4E00 '\xE4\xB8\x80': 130 pixels wide, more than a record's 127: left out\n");
  EXPECT_EQ(r.out, "big.fnt: 255 glyphs imported from big.bdf\nbig-2.fnt: 45 glyphs imported from big.bdf\n");
  const std::map<char32_t, InkGlyph> both = FntInk({dir + "/big.fnt", dir + "/big-2.fnt"});
  EXPECT_EQ(both.size(), 300u);
  EXPECT_EQ(both.begin()->first, 0x100u);
  EXPECT_EQ(both.rbegin()->first, 0x100u + 299);

  r = RunFnt(dir, {"import", "big.bdf", "--range", "U+0110-0x11F", "-o", "part.fnt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "part.fnt: 16 glyphs imported from big.bdf\n");
  // A smaller import over a larger one names the file it leaves.
  r = RunFnt(dir, {"import", "big.bdf", "--range", "0-0x17F", "-o", "big.fnt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "glyphster-fnt: big-2.fnt is left from before and is not part of this import\n");
  EXPECT_EQ(FntInk({dir + "/part.fnt"}).size(), 16u);

  // j's ink left of its origin widens its record; Aring's above the
  // ascent makes every record taller.
  r = RunFnt(dir, {"import", "mini.bdf", "-o", "mini.fnt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "glyphster-fnt: mini.bdf: U+006A 'j': ink 1 column left of the origin: its record is 4 wide, its advance 3\n"
            "glyphster-fnt: mini.bdf: U+00C5 '\xC3\x85': ink 2 rows above the font's ascent: every record grown to hold it\n");
  const std::map<char32_t, InkGlyph> mini = FntInk({dir + "/mini.fnt"});
  EXPECT_EQ(mini.at('j').advance, 4);
  EXPECT_EQ(mini.at('j').ink, " 0,-1 1,-1 2,0 2,1 2,2 2,3 2,4 2,6");
  EXPECT_EQ(mini.at(' ').advance, 4);
  EXPECT_EQ(mini.at(' ').ink, "");
}

// With a code page, a character's slot is its code there; one it lacks
// takes the lowest free slot, as without.
TEST(FntImport, ACodePageGivesTheSlots) {
  const std::string dir = ScratchDir("codepage");
  std::string bdf = PatternBdf(3, 4, 6, 0x430);  // а б в, then the euro sign
  bdf.replace(bdf.find("CHARS 3"), 7, "CHARS 4");
  bdf.insert(bdf.rfind("ENDFONT"), "STARTCHAR euro\nENCODING 8364\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n");
  WriteFile(dir + "/f.bdf", bdf);
  for (const auto& [page, slots] :
       {std::pair<std::string, std::string>{"koi8-r", "1 8364\n193 1072\n194 1073\n215 1074\n"},
        {"cp437", "1 1072\n2 1073\n3 1074\n4 8364\n"},
        {"cp1251", "136 8364\n224 1072\n225 1073\n226 1074\n"}}) {
    SCOPED_TRACE(page);
    const RunResult r = RunFnt(dir, {"import", "f.bdf", "--codepage", page, "-o", "out.fnt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult info = RunFnt(dir, {"info", "out.fnt"});
    std::string got;
    std::istringstream lines(info.out);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      int code = -1;
      std::string u;
      if (words >> code >> u) got += std::to_string(code) + " " + std::to_string(std::stoul(u, nullptr, 16)) + "\n";
    }
    EXPECT_EQ(got, slots) << info.out;
  }
  const RunResult bad = RunFnt(dir, {"import", "f.bdf", "--codepage", "cp9999", "-o", "out.fnt"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("unknown code page 'cp9999'"), std::string::npos) << bad.err;
}

TEST(FntImport, BadFontsAreRefusedInOneLineWritingNothing) {
  const std::string bdf = MiniBdf();
  // A page of 300 colours for a BMFont.
  std::vector<std::uint16_t> rgb;
  for (int i = 0; i < 300; ++i) rgb.insert(rgb.end(), {static_cast<std::uint16_t>(i % 256), static_cast<std::uint16_t>(i / 256), 7});
  const std::string page = WritePng(Spec(300, 1, 2, 8, rgb));
  // An OTB of one strike.
  const std::string made = ScratchDir("otb");
  WriteFile(made + "/mini.bdf", bdf);
  EXPECT_EQ(RunFnt(made, {"import", "mini.bdf", "-o", "mini.fnt"}).status, 0);
  EXPECT_EQ(RunFnt(made, {"export", "mini.fnt", "--format", "otb", "-o", "mini.otb"}).status, 0);
  const std::string otb = ReadFile(made + "/mini.otb");
  const std::string descriptor = "info face=\"x\"\ncommon lineHeight=1 base=1\npage id=0 file=\"p.png\"\n"
                                 "char id=65 x=0 y=0 width=300 height=1 xadvance=300\n";
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {"a BDF cut short", {{"f.bdf", bdf.substr(0, 400)}}, {"f.bdf"}, 1, "f.bdf is not a usable BDF font (line"},
      {"a gzip bomb", {{"f.pcf.gz", Gzip(std::string(80 << 20, '\0'))}}, {"f.pcf.gz"}, 1,
       "cannot unpack f.pcf.gz: it unpacks to more than 67108864 bytes"},
      {"a gzipped file cut short", {{"f.psf.gz", Gzip(bdf).substr(0, 100)}}, {"f.psf.gz"}, 1,
       "cannot unpack f.psf.gz: the compressed data is cut short"},
      {"a BMFont page outside its folder", {{"f.txt", "info x\ncommon lineHeight=1 base=1\npage id=0 file=\"../p.png\"\n"}},
       {"f.txt"}, 1, "f.txt names the page \"../p.png\", which is not in its folder"},
      {"a BMFont page missing", {{"f.txt", descriptor}}, {"f.txt"}, 1, "cannot open p.png"},
      {"a BMFont of 300 colours", {{"f.txt", descriptor}, {"p.png", page}}, {"f.txt"}, 1,
       "the page p.png has 299 colours besides its background; a .fnt holds at most 255"},
      {"a picture", {{"f.png", page}}, {"f.png"}, 1,
       "f.png is not a font glyphster-fnt reads (BDF, PCF, PSF, BMFont or OpenType)"},
      {"a font file", {{"f.fnt", "GSX" + std::string(768 + 512, '\0')}}, {"f.fnt"}, 1,
       "f.fnt is a glyphster font file, not one to import"},
      {"an outline font without a size", {}, {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"}, 1,
       "it is an outline font: give the pixel size with --size N"},
      {"a strike that is not there", {{"f.otb", otb}}, {"f.otb", "--size", "13"}, 1,
       "it has strikes of 11 pixels, none of 13"},
      {"--size for a BDF", {{"f.bdf", bdf}}, {"f.bdf", "--size", "12"}, 2,
       "f.bdf is a BDF font, drawn at one size: --size does not apply to it"},
      {"a range upside down", {{"f.bdf", bdf}}, {"f.bdf", "--range", "0x7E-0x20"}, 2, "--range takes A-B"},
      {"a range with no glyph", {{"f.bdf", bdf}}, {"f.bdf", "--range", "0x30-0x39"}, 1, "f.bdf: no glyph to import in the range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir("bad");
    for (const auto& [name, bytes] : c.files) WriteFile(dir + "/" + name, bytes);
    std::vector<std::string> args{"import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", "out.fnt"});
    const RunResult r = RunFnt(dir, args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.rfind("glyphster-fnt: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(dir + "/out.fnt"));
  }
}

TEST(FntImport, InfoAndRenderTakeTheseFontsDirectly) {
  const std::string dir = ScratchDir("direct");
  WriteFile(dir + "/mini.pcf.gz", Gzip(Tool("bdftopcf").empty() ? MiniBdf() : Pcf(MiniBdf())));
  RunResult r = RunFnt(dir, {"info", "mini.pcf.gz"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("U+      char  width  height  left  top  advance\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("006A    j         3       8    -1    6        3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" font \"Mini\" Bold, 5 glyphs, ascent 7, descent 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("import: 5 glyphs in 1 .fnt file, records 11 rows high (9 above the baseline)\n"), std::string::npos)
      << r.out;

  // render sets the font as its import does.
  r = RunFnt(dir, {"render", "mini.pcf.gz", "jAj A", "-o", "direct.png", "--scale", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunFnt(dir, {"import", "mini.pcf.gz", "-o", "mini.fnt"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunFnt(dir, {"render", "mini.fnt", "jAj A", "-o", "imported.png", "--scale", "2", "--spacing", "0", "--baseline", "9"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir + "/direct.png"), ReadFile(dir + "/imported.png"));
  const Rgba png = ReadPng(dir + "/direct.png");
  EXPECT_EQ(png.width, 2 * (4 + 6 + 4 + 4 + 6));
  EXPECT_EQ(png.height, 2 * 11);

  // An outline font at the size asked for; every character, not only code
  // page 437's: DejaVu Sans Mono's cells are 7 pixels wide at 12 pixels.
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  r = RunFnt(dir, {"render", dejavu, "Ωμέγα", "--size", "12", "-o", "mono.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadPng(dir + "/mono.png").width, 5 * 7);
  r = RunFnt(dir, {"render", dejavu, "x", "-o", "none.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("give the pixel size with --size N"), std::string::npos) << r.err;
}

}  // namespace
