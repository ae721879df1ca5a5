// glyphster-fnt export: each format read back by the programs that use it
// (bdftopcf, Pillow and FreeType for BDF; kbd's psfxtable for PSF2; a reader
// of BMFont text by libGDX's rules; the system's C compiler), and the
// failures that must leave no file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "core/cp437.h"
#include "core/widen.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tests/support/tools.h"
#include "tools/fnt/formats.h"

namespace {

using namespace test_support;

// The cast to uint8_t keeps the argument inside the 256 slots of the code page, and the unsigned
// result streams as a number and fits the %04x used later. Slot 196 gives 0x2500, slot 130 gives
// 0xe9.
unsigned Unicode(int code) { return static_cast<unsigned>(core::cp437::to_unicode(static_cast<std::uint8_t>(code))); }

// A glyph's ink (any colour but 0) as '1' and '0', row by row.
std::string Ink(const TestFont& f, int code) {
  // The string has w times h characters, top row first and left to right, so a glyph of height 0
  // gives an empty string. The palette index itself is lost here; tests that care about colour
  // read px directly.
  std::string s;
  for (int y = 0; y < f.h(code); ++y)
    for (int x = 0; x < f.w(code); ++x) s.push_back(f.px(code, x, y) ? '1' : '0');
  return s;
}

// ---- BDF --------------------------------------------------------------

// What Pillow's BDF reader makes of every glyph below 256: advance, box and
// bitmap, one line each.
constexpr const char* kPillowBdf = R"(
import sys
from PIL import BdfFontFile
f = BdfFontFile.BdfFontFile(open(sys.argv[1], 'rb'))
for c, g in enumerate(f.glyph):
    if g:
        (dx, dy), dst, src, im = g
        bits = ''.join('1' if p else '0' for p in im.getdata()) if im.size[0] and im.size[1] else ''
        print(c, dx, dy, *dst, bits or '-')
)";

// One run of the exporter: the extra options, and the spacing and baseline the file must then
// show. The case without options expects a spacing of 1, so it pins the default of the BDF format.
struct BdfCase {
  std::vector<std::string> options;
  int spacing, baseline;  // baseline -1: each glyph's height
};

// Exports the sample font three ways and has each result read by three independent programs.
// Pillow checks boxes and bitmaps of code points below 256, bdftopcf the syntax, and FreeType the
// size and the full set of code points, so that U+2500, which the Pillow part leaves out, is still
// covered.
TEST(FntExportBdf, BdftopcfPillowAndFreeTypeReadEveryGlyph) {
  // All three tools are looked up first, and one that is missing skips the whole test, so a pass
  // means every reader has seen the file.
  const std::string py = PythonWithPillow(), bdftopcf = Tool("bdftopcf"), fcquery = Tool("fc-query");
  if (py.empty() || bdftopcf.empty() || fcquery.empty())
    GTEST_SKIP() << "needs python3-pil, xfonts-utils and fontconfig (make test installs them)";
  const TestFont f = SampleFont();
  const std::string dir = FontDir("fnt-bdf", f);
  WriteFile(dir + "/pillow.py", kPillowBdf);
  const BdfCase cases[] = {{{}, 1, -1}, {{"--spacing", "0"}, 0, -1}, {{"--spacing", "3", "--baseline", "5"}, 3, 5}};
  for (const BdfCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> args{"export", "font.fnt", "--format", "bdf", "-o", "out.bdf"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = RunFnt(dir, args);
    // Every case writes the same out.bdf. Stopping here on failure keeps the readers below from
    // being fed the file of the case before.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // bdftopcf is strict about counts, properties and every glyph's fields.
    const RunResult pcf = RunTool(dir, bdftopcf, {"-o", "out.pcf", "out.bdf"});
    EXPECT_EQ(pcf.status, 0) << pcf.err;
    // A warning counts as a failure too: bdftopcf must have nothing to say about the file, not
    // just finish with status 0.
    EXPECT_EQ(pcf.err, "");

    const RunResult pil = RunTool(dir, py, {"pillow.py", "out.bdf"});
    ASSERT_EQ(pil.status, 0) << pil.err;
    std::map<unsigned, std::string> got;
    std::istringstream lines(pil.out);
    // stoul stops at the first character that is no digit, so the code at the start of the line
    // becomes the key while the whole line stays as the value to compare.
    for (std::string line; std::getline(lines, line);) got[static_cast<unsigned>(std::stoul(line))] = line;
    std::map<unsigned, std::string> want;
    for (int code = 1; code < 256; ++code) {
      // Slot 0 is left out by starting at 1, and code points above 255 are left out because the
      // script lists only glyphs below 256. The test is on the code point and not the slot: slot
      // 196 is below 256 but stands for 0x2500.
      if (!f.glyph(code) || Unicode(code) > 255) continue;
      // b is the number of rows above the baseline. Without --baseline each glyph stands on its
      // own bottom row, so b is its height.
      const int w = f.w(code), h = f.h(code), b = c.baseline < 0 ? h : c.baseline;
      std::ostringstream s;
      // The advance is the glyph's width plus the spacing, followed by the box as left, top,
      // right, bottom with y growing downwards from the baseline. 'A' is 4 by 7: by default its
      // line begins "65 5 0 0 -7 4 0", and with spacing 3 and baseline 5 it begins "65 7 0 0 -5 4
      // 2".
      s << Unicode(code) << ' ' << w + c.spacing << " 0 ";
      // A glyph without rows, such as the space, must come out with an empty box and no bitmap,
      // yet keep its advance: 3 + 1 = 4 in the default case.
      if (h == 0) s << "0 0 0 0 -";
      else s << "0 " << -b << ' ' << w << ' ' << h - b << ' ' << Ink(f, code);
      want[Unicode(code)] = s.str();
    }
    // Comparing whole maps also catches a glyph that only one side has, which a loop over the
    // wanted codes would miss.
    EXPECT_EQ(got, want);

    // FreeType, through fontconfig: the font's size and every code point.
    const RunResult fc = RunTool(dir, fcquery, {"--format=%{pixelsize}|%{charset}\n", "out.bdf"});
    ASSERT_EQ(fc.status, 0) << fc.err;
    // The tallest glyphs have 7 rows. Standing on their bottom row they give ascent 7 and descent
    // 0; with the baseline 5 rows down they give 5 and 2. The pixel size is the sum, 7 either way.
    const int tallest_ascent = c.baseline < 0 ? 7 : 5, deepest = c.baseline < 0 ? 0 : 2;
    EXPECT_EQ(fc.out, std::to_string(tallest_ascent + deepest) + "|20 3f 41 4d 57 5f 67 df e9 2500\n");
  }
}

// Checks the text of the file itself: the font name, the properties, the glyph count and the
// closing line, and then how the header changes when the font has no space.
TEST(FntExportBdf, HeaderNamesTheFontAndLeavesOutSlotZero) {
  const std::string dir = FontDir("fnt-bdf-header");
  const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format=bdf", "-o", "out.bdf", "--name", "Cut-Sheet"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string bdf = ReadFile(dir + "/out.bdf");
  EXPECT_EQ(bdf.substr(0, 16), "STARTFONT 2.1\nFO");
  // XLFD fields cannot hold '-'; 14 fields, Unicode registry.
  EXPECT_NE(bdf.find("\nFONT -glyphster-Cut_Sheet-Medium-R-Normal--7-70-72-72-P-"), std::string::npos) << bdf;
  // The 7-70-72-72 in the name above is 7 pixels, 70 tenths of a point, and 72 dots an inch both
  // ways: at 72 dpi one pixel is one point, so the second number is ten times the first.
  EXPECT_NE(bdf.find("-ISO10646-1\n"), std::string::npos);
  EXPECT_NE(bdf.find("\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"), std::string::npos);
  // The space stands in for a missing character, not a letter.
  EXPECT_NE(bdf.find("\nSTARTPROPERTIES 17\n"), std::string::npos);
  // The property holds a code point in decimal, here 32 for the space. It is one of the 17
  // properties counted above.
  EXPECT_NE(bdf.find("\nDEFAULT_CHAR 32\n"), std::string::npos);
  EXPECT_NE(bdf.find("\nFONT_ASCENT 7\nFONT_DESCENT 0\n"), std::string::npos);
  // Ten glyphs: the eleven of the sample less slot 0.
  EXPECT_NE(bdf.find("\nCHARS 10\n"), std::string::npos);
  // No glyph may claim code point 0, which is where slot 0 would land.
  EXPECT_EQ(bdf.find("\nENCODING 0\n"), std::string::npos);
  // BDF gives encodings in decimal and the glyph name in hex, so 0x2500 appears as 9472 in one and
  // as 2500 in the other.
  EXPECT_NE(bdf.find("STARTCHAR uni2500\nENCODING 9472\n"), std::string::npos);
  EXPECT_EQ(bdf.substr(bdf.size() - 8), "ENDFONT\n");

  // Without a space no character stands in: a letter would be drawn for
  // every character the font lacks.
  TestFont no_space;
  no_space.Set({'A', {"#"}});
  no_space.Set({'?', {"#"}});
  WriteFile(dir + "/nospace.fnt", no_space.FileBytes());
  const RunResult n = RunFnt(dir, {"export", "nospace.fnt", "--format=bdf", "-o", "nospace.bdf"});
  ASSERT_EQ(n.status, 0) << n.err;
  const std::string nb = ReadFile(dir + "/nospace.bdf");
  EXPECT_EQ(nb.find("DEFAULT_CHAR"), std::string::npos);
  // The count has to fall from 17 to 16 together with the missing DEFAULT_CHAR line. A count that
  // disagrees with the lines that follow makes the property block malformed.
  EXPECT_NE(nb.find("\nSTARTPROPERTIES 16\n"), std::string::npos);
  const std::string bdftopcf = Tool("bdftopcf");
  // Only this last step needs the tool, so its absence leaves out the step and does not skip the
  // checks of the text above.
  if (!bdftopcf.empty()) {
    const RunResult pcf = RunTool(dir, bdftopcf, {"-o", "nospace.pcf", "nospace.bdf"});
    EXPECT_EQ(pcf.status, 0) << pcf.err;
    EXPECT_EQ(pcf.err, "");
  }
}

// ---- PSF2 -------------------------------------------------------------

std::uint32_t U32(const std::string& b, std::size_t at) {
  // Reads four bytes as a little-endian number, from the highest byte down: 20 00 00 00 gives 32.
  // The caller must make sure that at + 3 lies inside the string.
  std::uint32_t v = 0;
  // Without the cast to unsigned char a byte of 0x80 or more could be negative where char is
  // signed, and its sign bits would overwrite the bytes already shifted in.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Checks a PSF2 file from two sides. psfxtable reads the Unicode table and rebuilds the font from
// it, and the test then decodes header and bitmaps itself and compares every one of the 256 cells
// with the sample font.
TEST(FntExportPsf, PsfxtableReadsTheTableAndTheCellsHoldTheGlyphs) {
  const std::string psfxtable = Tool("psfxtable");
  if (psfxtable.empty()) GTEST_SKIP() << "needs kbd (make test installs it)";
  const TestFont f = SampleFont();
  const std::string dir = FontDir("fnt-psf", f);
  // Baselines, and blank columns at the right of the cell.
  for (const auto& [baseline, spacing] : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{-1, 2}}) {
    SCOPED_TRACE(::testing::Message() << "baseline " << baseline << ", spacing " << spacing);
    std::vector<std::string> args{"export", "font.fnt", "--format", "psf", "-o", "out.psf"};
    // A baseline of -1 means the option is not given, and so does a spacing of 0, so the first
    // case runs on the defaults of the format.
    if (baseline >= 0) args.insert(args.end(), {"--baseline", std::to_string(baseline)});
    if (spacing > 0) args.insert(args.end(), {"--spacing", std::to_string(spacing)});
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;

    // The extracted table has one line for each slot: the slot in hex, then a tab and its code
    // points, or nothing more when it has none.
    const RunResult t = RunTool(dir, psfxtable, {"-i", "out.psf", "-ot", "table.txt"});
    ASSERT_EQ(t.status, 0) << t.err;
    std::map<int, std::string> got;
    std::istringstream lines(ReadFile(dir + "/table.txt"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#') continue;
      const std::size_t tab = line.find('\t');
      // Base 16 is given outright so the slot number is read as hex. When a line has no tab,
      // substr takes all of it as the number and the slot gets an empty entry.
      got[std::stoi(line.substr(0, tab), nullptr, 16)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    // got[code] below would quietly create an empty entry for a slot the table lacks, and that
    // would equal the empty string wanted for an unused slot. Checking the size first rules that
    // out.
    ASSERT_EQ(got.size(), 256u);
    for (int code = 0; code < 256; ++code) {
      char want[16] = "";
      // Slot 0 keeps its bitmap but has no code point in the table, so an empty string is wanted
      // for it as for an unused slot.
      if (f.glyph(code) && code != 0) std::snprintf(want, sizeof want, "U+%04x", Unicode(code));
      EXPECT_EQ(got[code], want) << "slot " << code;
    }
    // psfxtable rebuilds the font from its own reading of it: the same bytes.
    const RunResult again = RunTool(dir, psfxtable, {"-i", "out.psf", "-it", "table.txt", "-o", "again.psf"});
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string psf = ReadFile(dir + "/out.psf");
    EXPECT_EQ(ReadFile(dir + "/again.psf"), psf);

    // Header: magic, version 0, header size 32, flags 1, 256 glyphs; the
    // cell as wide as 'W' and 'M' (9) plus the spacing and high as 'A' (7), or, on a shared
    // baseline 4 rows down, from the highest top to the lowest bottom (7).
    ASSERT_GE(psf.size(), 32u);
    EXPECT_EQ(psf.substr(0, 4), "\x72\xb5\x4a\x86");
    EXPECT_EQ(U32(psf, 4), 0u);
    EXPECT_EQ(U32(psf, 8), 32u);
    EXPECT_EQ(U32(psf, 12), 1u);
    EXPECT_EQ(U32(psf, 16), 256u);
    // The three fields lie in the order charsize, height, width at bytes 20, 24 and 28, which is
    // not the order in which they are named here.
    const std::uint32_t height = U32(psf, 24), width = U32(psf, 28), charsize = U32(psf, 20);
    EXPECT_EQ(width, 9u + static_cast<unsigned>(spacing));
    EXPECT_EQ(height, 7u);
    // A row is padded to whole bytes. The widths tried are 9 and 11, and both need 2 bytes, so the
    // cell takes height times 2. A wider sample would need another factor here and in the bit
    // lookup below.
    EXPECT_EQ(charsize, height * 2);
    // The row of the cell on which the baseline lies: 7 rows down when glyphs stand on their
    // bottom row, otherwise the 4 that was asked for.
    const int cell_base = baseline < 0 ? 7 : 4;
    for (int code = 0; code < 256; ++code) {
      // Starts from a blank cell, so an empty slot, the columns of the spacing and the rows above
      // a short glyph are all expected to be 0.
      std::string want(height * width, '0');
      if (f.glyph(code)) {
        // The glyph's first row lands at cell_base - b. For '?', 3 rows high, that is 7 - 3 = 4
        // without a baseline, so it sits at the bottom, and 4 - 4 = 0 with one, so it hangs from
        // the top.
        const int b = baseline < 0 ? f.h(code) : baseline;
        for (int y = 0; y < f.h(code); ++y)
          for (int x = 0; x < f.w(code); ++x)
            want[static_cast<std::size_t>((cell_base - b + y) * static_cast<int>(width) + x)] = f.px(code, x, y) ? '1' : '0';
      }
      std::string cell;
      // The bitmaps start right after the 32 bytes of the header. The leftmost pixel is the
      // highest bit of a byte: x = 8 is bit 0x80 of the second byte of the row.
      for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
          cell.push_back((static_cast<unsigned char>(psf[32 + code * charsize + y * 2 + x / 8]) & (0x80 >> (x % 8))) ? '1'
                                                                                                                      : '0');
      EXPECT_EQ(cell, want) << "slot " << code;
    }
  }
}

// ---- BMFont -----------------------------------------------------------

// A BMFont text reader as strict as libGDX's: it takes the padding from the
// info line, lineHeight, base and pages by position from the common line,
// page ids as indices with a file name, and every char line as fixed tokens
// split at blanks and '='. Over that it wants the keys of the format's
// reference, all of them, in its order.
struct BmChar {
  int id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl;
};
// What ReadBmFont takes from a descriptor. file holds the name on the last page line read; the
// tests expect a single page.
struct BmDescriptor {
  std::string face, file;
  int size = 0, line_height = 0, base = 0, scale_w = 0, scale_h = 0, pages = 0;
  std::vector<BmChar> chars;
};

// Takes an optional minus sign and then digits only. std::stoi alone would accept "12px" or a
// leading blank and hide a malformed field. An empty string and a lone "-" throw as well, and a
// number too large for int throws from stoi.
int JavaInt(const std::string& s) {
  const std::size_t digits = s.rfind('-', 0) == 0 ? 1 : 0;
  if (s.size() == digits || s.find_first_not_of("0123456789", digits) != std::string::npos)
    throw std::runtime_error("not an integer: '" + s + "'");
  return std::stoi(s);
}

// The first run of `in` characters after `before` that `after` follows, as
// a search for before([in]+)after finds it.
std::optional<std::string> Capture(const std::string& line, const std::string& before, const std::string& in,
                                   const std::string& after) {
  // When the text after one occurrence of `before` does not fit, the search goes on one character
  // later, as an unanchored pattern would.
  for (std::size_t p = line.find(before); p != std::string::npos; p = line.find(before, p + 1)) {
    const std::size_t from = p + before.size();
    std::size_t end = line.find_first_not_of(in, from);
    // A run that reaches the end of the line is given the line's length, a position compare
    // accepts. An empty `after` then matches there and a non-empty one does not.
    if (end == std::string::npos) end = line.size();
    // The run must hold at least one character, so `id=` with no digits behind it is no match.
    if (end > from && line.compare(end, after.size(), after) == 0) return line.substr(from, end - from);
  }
  return std::nullopt;
}

// key=value pairs of a line, values in double quotes taken whole.
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& line, std::string* tag) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t i = line.find(' ');
  *tag = line.substr(0, i);
  // At the top of each round i stands on the blank before a key. A line without blanks gives i as
  // npos, so all of it is the tag and there are no pairs.
  while (i != std::string::npos && i < line.size()) {
    if (line[i] != ' ') throw std::runtime_error("expected one blank in: " + line);
    const std::size_t eq = line.find('=', i);
    if (eq == std::string::npos) throw std::runtime_error("no '=' in: " + line);
    const std::string key = line.substr(i + 1, eq - i - 1);
    std::size_t end;
    std::string value;
    // Quoted values may contain blanks, so they end at the next double quote. There is no escape
    // for a quote inside, which is why a name holding one would break the line apart.
    if (line[eq + 1] == '"') {
      end = line.find('"', eq + 2);
      if (end == std::string::npos) throw std::runtime_error("unclosed quote in: " + line);
      value = line.substr(eq + 2, end - eq - 2);
      // Steps over the closing quote, so the next round finds either a blank or the end of the
      // line. Text stuck to the quote is rejected there.
      ++end;
    } else {
      end = line.find(' ', eq);
      value = line.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
    }
    out.emplace_back(key, value);
    // npos from the unquoted branch means the value ran to the end of the line, and it ends the
    // loop.
    i = end;
  }
  return out;
}

// The comparison is of whole lists, so a missing, extra, repeated or swapped key all fail alike.
// The callers take values by index afterwards and depend on this having passed.
void WantKeys(const std::vector<std::pair<std::string, std::string>>& pairs, const std::vector<std::string>& keys,
              const std::string& tag) {
  std::vector<std::string> got;
  for (const auto& p : pairs) got.push_back(p.first);
  if (got != keys) throw std::runtime_error("keys of '" + tag + "' line out of order or missing");
}

// Reads the lines strictly in order: info, common, the pages, chars, then the char lines. Most
// lines are read twice, once by position as libGDX does and once as key=value pairs, so both kinds
// of reader are satisfied. The first broken rule throws with a message that names it.
BmDescriptor ReadBmFont(const std::string& text) {
  BmDescriptor d;
  std::istringstream in(text);
  std::string line, tag;
  if (!std::getline(in, line)) throw std::runtime_error("File is empty.");
  {
    // libGDX: the padding after "padding=", up to the next blank, four values.
    const std::size_t p = line.find("padding=");
    // This search runs on the raw line before it is split into pairs. The 8 below is the length of
    // "padding=".
    if (p == std::string::npos) throw std::runtime_error("no padding");
    std::string rest = line.substr(p + 8);
    // The value is cut off at the next blank, so padding cannot be the last key of the line. In
    // the order wanted below, spacing follows it.
    if (rest.find(' ') == std::string::npos) throw std::runtime_error("padding must be followed by a blank");
    std::istringstream pad(rest.substr(0, rest.find(' ')));
    int n = 0;
    // An empty piece between two commas reaches JavaInt and throws. A trailing comma adds no
    // piece, so "0,0,0," counts 3 and fails the check for four.
    for (std::string v; std::getline(pad, v, ',');) JavaInt(v), ++n;
    if (n != 4) throw std::runtime_error("Invalid padding.");
    const auto pairs = Pairs(line, &tag);
    if (tag != "info") throw std::runtime_error("first line is not info");
    WantKeys(pairs,
             {"face", "size", "bold", "italic", "charset", "unicode", "stretchH", "smooth", "aa", "padding", "spacing"},
             tag);
    // raylib: info face="%[^"]" size=%i
    if (line.rfind("info face=\"", 0) != 0) throw std::runtime_error("face must be quoted");
    d.face = pairs[0].second;
    d.size = JavaInt(pairs[1].second);
  }
  if (!std::getline(in, line)) throw std::runtime_error("no common line");
  {
    std::vector<std::string> common;
    std::istringstream s(line);
    // Splitting with getline keeps an empty piece for a doubled blank, so an extra blank shifts
    // what follows and the checks by position fail. Piece 0 is the tag, 1 lineHeight, 2 base, 3
    // and 4 the page's size and 5 pages.
    for (std::string w; std::getline(s, w, ' ');) common.push_back(w);
    if (common.size() < 3) throw std::runtime_error("Invalid common header.");
    if (common[1].rfind("lineHeight=", 0) != 0) throw std::runtime_error("Missing: lineHeight");
    if (common[2].rfind("base=", 0) != 0) throw std::runtime_error("Missing: base");
    if (common.size() < 6 || common[5].rfind("pages=", 0) != 0) throw std::runtime_error("Missing: pages");
    const auto pairs = Pairs(line, &tag);
    WantKeys(pairs, {"lineHeight", "base", "scaleW", "scaleH", "pages", "packed"}, tag);
    d.line_height = JavaInt(pairs[0].second);
    d.base = JavaInt(pairs[1].second);
    d.scale_w = JavaInt(pairs[2].second);
    d.scale_h = JavaInt(pairs[3].second);
    // A count of 0 or less is treated as one page, so a page line is required in any case.
    d.pages = std::max(1, JavaInt(pairs[4].second));
  }
  for (int p = 0; p < d.pages; ++p) {
    if (!std::getline(in, line)) throw std::runtime_error("Missing additional page definitions.");
    // The empty last argument lets the run of digits end anywhere. The id must then equal the
    // place of the page line, counted from 0.
    const std::optional<std::string> id = Capture(line, "id=", "0123456789", "");
    if (!id || std::stoi(*id) != p) throw std::runtime_error("Page IDs must be indices starting at 0");
    // Builds the set that `[^"]` stands for, all characters except the quote and the zero byte.
    // Bytes from 128 up are in it, so a UTF-8 file name is taken whole.
    std::string not_quote;
    for (int c = 1; c < 256; ++c)
      if (c != '"') not_quote += static_cast<char>(c);
    const std::optional<std::string> file = Capture(line, "file=\"", not_quote, "\"");
    if (!file) throw std::runtime_error("Missing: file");
    WantKeys(Pairs(line, &tag), {"id", "file"}, tag);
    d.file = *file;
  }
  if (!std::getline(in, line)) throw std::runtime_error("no chars line");
  // The pairs are kept until the end, since the count can be compared only after all char lines
  // are read.
  const auto count = Pairs(line, &tag);
  if (tag != "chars") throw std::runtime_error("no chars line");
  WantKeys(count, {"count"}, tag);
  while (std::getline(in, line)) {
    // Anything other than a char line ends the reading with an error, so a kerning section would
    // be rejected here too.
    if (line.rfind("char ", 0) != 0) throw std::runtime_error("unexpected line: " + line);
    // libGDX: StringTokenizer(line, " =") taken by position.
    std::vector<std::string> tok;
    std::string cur;
    // The blank added at the end flushes the last token, which would otherwise stay in cur.
    for (char ch : line + " ") {
      if (ch == ' ' || ch == '=') {
        // Runs of blanks and '=' collapse, so a key without a value does not leave an empty token;
        // the line just has one fewer and fails the count below, 1 + 2 * 10 = 21.
        if (!cur.empty()) tok.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(ch);
      }
    }
    const std::vector<std::string> keys{"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance", "page", "chnl"};
    if (tok.size() != 1 + 2 * keys.size()) throw std::runtime_error("char line with missing fields: " + line);
    // One place for each of the ten keys. A key added to the list above needs this array and
    // BmChar to grow with it.
    int v[10];
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (tok[1 + 2 * k] != keys[k]) throw std::runtime_error("char key out of place: " + line);
      // Keys stand at odd positions and their values right after them: id at 1 with its value at
      // 2, chnl at 19 with its value at 20.
      v[k] = JavaInt(tok[2 + 2 * k]);
    }
    // A Java char has 16 bits, which sets the upper limit. Id 0 is refused because slot 0 must not
    // be exported.
    if (v[0] <= 0 || v[0] > 0xFFFF) throw std::runtime_error("char id outside 1 to 65535: " + line);
    d.chars.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
  }
  if (JavaInt(count[0].second) != static_cast<int>(d.chars.size())) throw std::runtime_error("chars count is wrong");
  return d;
}

// Reads the descriptor, then uses its numbers to find each glyph on the page image. A glyph that
// is misplaced, overlaps another, has a wrong colour or is left out fails, with the default
// baseline and with a shared one.
TEST(FntExportBmfont, DescriptorReadsByLibgdxRulesAndThePageHoldsEveryGlyph) {
  const TestFont f = SampleFont();
  const std::string dir = FontDir("fnt-bmfont", f);
  for (const int baseline : {-1, 4}) {
    SCOPED_TRACE(baseline);
    std::vector<std::string> args{"export", "font.fnt", "--format", "bmfont", "-o", "game.fnt", "--spacing", "2"};
    if (baseline >= 0) args.insert(args.end(), {"--baseline", std::to_string(baseline)});
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    BmDescriptor d;
    // The reader throws on the first broken rule. Catching it here lets the failure show the
    // message together with the whole descriptor.
    try {
      d = ReadBmFont(ReadFile(dir + "/game.fnt"));
    } catch (const std::exception& e) {
      FAIL() << e.what() << "\n" << ReadFile(dir + "/game.fnt");
    }
    EXPECT_EQ(d.face, "game");
    EXPECT_EQ(d.file, "game_0.png");
    EXPECT_EQ(d.pages, 1);
    // With the baseline 4 rows down, a glyph of 7 rows reaches 3 below it, so the line height
    // stays 7 in both cases.
    const int ascent = baseline < 0 ? 7 : 4, descent = baseline < 0 ? 0 : 3;
    EXPECT_EQ(d.base, ascent);
    EXPECT_EQ(d.line_height, ascent + descent);

    const std::string png = ReadFile(dir + "/game_0.png");
    ASSERT_GT(png.size(), 26u);
    // Byte 25 of a PNG is its colour type: 8 bytes of signature, 8 of chunk length and name, 4
    // each for width and height, and 1 for the bit depth come before it. Type 6 is red, green,
    // blue and alpha.
    EXPECT_EQ(png[25], 6) << "the page is not an RGBA PNG";
    const Rgba page = ReadPng(dir + "/game_0.png");
    // A program divides glyph positions by scaleW and scaleH to get texture coordinates, so they
    // have to be the real size of the image.
    EXPECT_EQ(page.width, d.scale_w);
    EXPECT_EQ(page.height, d.scale_h);

    // Every glyph but slot 0, once, under its code point; its region of the
    // page pixel for pixel: colour 0 transparent, any other its palette
    // colour, opaque. Nothing else on the page is drawn.
    std::set<int> want_ids, got_ids;
    for (int code = 1; code < 256; ++code)
      if (f.glyph(code)) want_ids.insert(static_cast<int>(Unicode(code)));
    // One flag for each pixel of the page, set as glyphs claim their regions. It reveals overlaps
    // during the loop and stray ink after it.
    std::vector<bool> covered(static_cast<std::size_t>(page.width * page.height), false);
    for (const BmChar& c : d.chars) {
      EXPECT_TRUE(got_ids.insert(c.id).second) << "char " << c.id << " twice";
      // Goes back from the code point to the slot, since the sample font is indexed by slot:
      // 0x2500 leads to 196.
      const int code = core::cp437::from_unicode(static_cast<char32_t>(c.id));
      ASSERT_GT(code, 0) << c.id;
      SCOPED_TRACE(code);
      const int b = baseline < 0 ? f.h(code) : baseline;
      // The 2 is the --spacing passed above; 'A', 4 wide, advances by 6. The offset on the left
      // stays 0, so all of the spacing lies to the right of the glyph.
      EXPECT_EQ(c.xadvance, f.w(code) + 2);
      EXPECT_EQ(c.page, 0);
      EXPECT_EQ(c.chnl, 15);
      EXPECT_EQ(c.xoffset, 0);
      // The space has no pixels, so its region must be empty in both directions although its width
      // in the font is 3. That width survives only in xadvance. Its position on the page is left
      // unchecked.
      if (f.h(code) == 0) {
        EXPECT_EQ(c.width, 0);
        EXPECT_EQ(c.height, 0);
        continue;
      }
      // yoffset counts down from the top of the line. '?' has 3 rows: 7 - 3 = 4 without a
      // baseline, 4 - 4 = 0 with a shared one.
      EXPECT_EQ(c.yoffset, ascent - b);
      // These are assertions that stop the test because the loops below index both the font and
      // the page with the sizes and positions from the file.
      ASSERT_EQ(c.width, f.w(code));
      ASSERT_EQ(c.height, f.h(code));
      ASSERT_GE(c.x, 0);
      ASSERT_GE(c.y, 0);
      ASSERT_LE(c.x + c.width, page.width);
      ASSERT_LE(c.y + c.height, page.height);
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
          const std::size_t at = static_cast<std::size_t>((c.y + y) * page.width + c.x + x);
          EXPECT_FALSE(covered[at]) << "glyphs overlap at " << c.x + x << "," << c.y + y;
          covered[at] = true;
          const unsigned char v = f.px(code, x, y);
          const unsigned char* p = page.at(c.x + x, c.y + y);
          const std::vector<unsigned char> want =
              v == 0 ? std::vector<unsigned char>{0, 0, 0, 0}
                     : std::vector<unsigned char>{core::widen6(f.pal[v * 3u]), core::widen6(f.pal[v * 3u + 1]), core::widen6(f.pal[v * 3u + 2]), 255};
          EXPECT_EQ(std::vector<unsigned char>(p, p + 4), want) << "pixel " << x << "," << y;
        }
    }
    // The loop above checks only the chars that are there. Comparing the sets catches a glyph the
    // descriptor left out.
    EXPECT_EQ(got_ids, want_ids);
    int stray = 0;
    // Only alpha is looked at outside the glyphs: a transparent pixel counts as not drawn,
    // whatever its colour bytes.
    for (int i = 0; i < page.width * page.height; ++i)
      if (!covered[static_cast<std::size_t>(i)] && page.px[static_cast<std::size_t>(i * 4 + 3)] != 0) ++stray;
    EXPECT_EQ(stray, 0);
  }
}

// ---- PNG preview ----------------------------------------------------------

TEST(FntExportPng, SheetShowsEveryGlyphInItsColours) {
  // Looks for each glyph anywhere on the sheet, without assuming a layout. The exact placement is
  // left to the comparison with the reference drawing below.
  const TestFont f = SampleFont();
  const std::string dir = FontDir("fnt-png", f);
  for (const int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    const RunResult r =
        RunFnt(dir, {"export", "font.fnt", "--format", "png", "-o", "sheet.png", "--scale", std::to_string(scale)});
    ASSERT_EQ(r.status, 0) << r.err;
    const Rgba sheet = ReadPng(dir + "/sheet.png");
    // Each glyph, slot 0 and colour-0 pixels included, appears somewhere as
    // a block of scale x scale pixels of its palette colours.
    for (int code = 0; code < 256; ++code) {
      // A glyph without rows has no block to search for.
      if (!f.glyph(code) || f.h(code) == 0) continue;
      const int w = f.w(code) * scale, h = f.h(code) * scale;
      bool found = false;
      // Tries each position at which the scaled glyph still fits and stops at the first match. A
      // glyph larger than the sheet gives no positions and stays not found.
      for (int oy = 0; !found && oy + h <= sheet.height; ++oy)
        for (int ox = 0; !found && ox + w <= sheet.width; ++ox) {
          bool all = true;
          for (int y = 0; all && y < h; ++y)
            for (int x = 0; all && x < w; ++x) {
              // Dividing by the scale maps a block of sheet pixels to one glyph pixel: at scale 3,
              // x = 3, 4 and 5 all read column 1.
              const unsigned char v = f.px(code, x / scale, y / scale);
              const unsigned char* p = sheet.at(ox + x, oy + y);
              all = p[0] == core::widen6(f.pal[v * 3u]) && p[1] == core::widen6(f.pal[v * 3u + 1]) && p[2] == core::widen6(f.pal[v * 3u + 2]);
            }
          found = all;
        }
      EXPECT_TRUE(found) << "slot " << code << " not on the sheet";
    }
  }
}

// The whole sheet, labels and margins included, is the one the Pillow script
// of the benchmarks draws; it is an indexed PNG of the colours it shows, and
// one of red, green and blue when those are more than 256.
TEST(FntExportPng, SheetIsPixelForPixelTheReferenceDrawing) {
  const std::string py = PythonWithPillow();
  if (py.empty()) GTEST_SKIP() << "needs python3-pil (make test installs it)";
  TestFont every;  // 256 different colours on one glyph, besides the sheet's two
  std::string all;
  for (int v = 0; v < 256; ++v) {
    // Red takes v % 64 and green v / 64, so each v gives a different pair within the palette's
    // range of 0 to 63: v = 200 becomes 8 and 3. Blue stays at 63.
    every.pal[static_cast<std::size_t>(v * 3)] = static_cast<unsigned char>(v % 64);
    every.pal[static_cast<std::size_t>(v * 3 + 1)] = static_cast<unsigned char>(v / 64);
    every.pal[static_cast<std::size_t>(v * 3 + 2)] = 63;
    all.push_back(static_cast<char>(v));
  }
  // Each of the 256 indices is used by exactly one pixel of this 16 by 16 glyph, so none of the
  // colours can be dropped from the sheet as unused.
  every.SetRaw('x', 16, 16, all);
  TestFont shared = SampleFont();  // colour 0 is the sheet's background
  shared.pal[0] = shared.pal[1] = shared.pal[2] = 12;
  struct Case {
    const char* name;
    TestFont font;
    int scale;
    int colour_type;  // 3 indexed, 2 RGB
  };
  const Case cases[] = {{"sample", SampleFont(), 1, 3}, {"sample", SampleFont(), 3, 3},
                        {"colour 0 as the background", shared, 2, 3}, {"258 colours", every, 2, 2}};
  const std::string charsets = std::string(GLYPHSTER_EXAMPLES_DIR) + "/../generated/builtin_charsets.cpp";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", scale " + std::to_string(c.scale));
    const std::string dir = FontDir("fnt-png-reference", c.font);
    const std::string scale = std::to_string(c.scale);
    RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "png", "-o", "sheet.png", "--scale", scale});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunTool(dir, py, {std::string(GLYPHSTER_SOURCE_DIR) + "/bench/pillow_sheet.py", "font.fnt", charsets,
                          "pillow.png", scale});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = ReadFile(dir + "/sheet.png");
    ASSERT_GT(png.size(), 26u);
    // Byte 25 is the PNG colour type. The font of 256 colours plus the sheet's own two needs more
    // than a palette can hold and must come out as type 2; the others must stay type 3.
    EXPECT_EQ(png[25], c.colour_type);
    const Rgba got = ReadPng(dir + "/sheet.png"), want = ReadPng(dir + "/pillow.png");
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    // On a mismatch EXPECT_TRUE prints just the message, where EXPECT_EQ would also print from
    // both pixel arrays. The sizes are checked above so that a different layout shows up as such.
    EXPECT_TRUE(got.px == want.px) << "the sheets differ";
  }
}

// ---- C header -------------------------------------------------------------

TEST(FntExportC, HeaderCompilesAsCAndCxxAndHoldsTheSet) {
  // The header is tested by use: a small program includes it, prints all it holds, and the output
  // is compared with the same text built from the font. Names come from the output file, with
  // my-font.h giving my_font since '-' cannot stand in an identifier.
  const std::string cc = Tool("cc"), cxx = Tool("c++");
  if (cc.empty() || cxx.empty()) GTEST_SKIP() << "needs the system's C and C++ compilers";
  TestFont f = SampleFont();
  // Every colour index, of one, two and three digits.
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
  // Slot 200 is empty in the sample, so this adds a glyph and changes none of the others.
  f.SetRaw(200, 16, 16, all);
  const std::string dir = FontDir("fnt-c", f);
  const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "c", "-o", "my-font.h"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Two inclusions (the guard), every glyph and the palette printed back.
  WriteFile(dir + "/dump.c",
            "#include <stdio.h>\n#include \"my-font.h\"\n#include \"my-font.h\"\n"
            "int main(void) {\n  int c, i;\n"
            "  for (c = 0; c < 256; ++c) {\n"
            "    const struct my_font_glyph *g = &my_font_glyphs[c];\n"
            "    printf(\"%d %d %d\", c, g->width, g->height);\n"
            "    for (i = 0; i < g->width * g->height; ++i) printf(\" %d\", g->pixels[i]);\n"
            "    printf(\"\\n\");\n  }\n"
            "  for (i = 0; i < 256; ++i) printf(\"%d %d %d\\n\", my_font_palette[i][0], my_font_palette[i][1], my_font_palette[i][2]);\n"
            "  return 0;\n}\n");
  std::ostringstream want;
  for (int c = 0; c < 256; ++c) {
    want << c << ' ' << f.w(c) << ' ' << f.h(c);
    // Pixels are numbered row by row: in a glyph 4 wide, i = 6 is column 2 of row 1. A glyph of
    // width or height 0 never enters the loop, so there is no division by zero. int{} makes the
    // value print as a number and not as a character.
    for (int i = 0; f.glyph(c) && i < f.w(c) * f.h(c); ++i) want << ' ' << int{f.px(c, i % f.w(c), i / f.w(c))};
    want << '\n';
  }
  // The palette is expected in its widened form, as core::widen6 gives it, while the pixels above
  // stay plain indices.
  for (int i = 0; i < 256; ++i)
    want << int{core::widen6(f.pal[i * 3u])} << ' ' << int{core::widen6(f.pal[i * 3u + 1])} << ' ' << int{core::widen6(f.pal[i * 3u + 2])} << '\n';

  // With -Werror a single warning in the header fails the build, and -std=c89 -pedantic rules out
  // newer syntax such as // comments. -x sets the language outright, as dump.c would otherwise be
  // judged by its ending.
  struct Compiler {
    std::string path;
    std::vector<std::string> flags;
  } compilers[] = {{cc, {"-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", "-x", "c"}},
                   {cxx, {"-std=c++17", "-pedantic", "-Wall", "-Wextra", "-Werror", "-x", "c++"}}};
  for (const Compiler& c : compilers) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> args = c.flags;
    args.insert(args.end(), {"dump.c", "-o", "dump"});
    const RunResult built = RunTool(dir, c.path, args);
    ASSERT_EQ(built.status, 0) << built.err;
    const RunResult ran = RunTool(dir, dir + "/dump", {"x"});
    ASSERT_EQ(ran.status, 0);
    // Both compilers have to yield the same text, so the expected output is built once, before the
    // loop.
    EXPECT_EQ(ran.out, want.str());
  }
}

// ---- long names --------------------------------------------------------------

// A name of 600 characters goes whole into every line that holds it, and
// each file is still read by what reads that format.
TEST(FntExport, LongNamesAreWrittenWholeAndReadBack) {
  const std::string cc = Tool("cc"), fcquery = Tool("fc-query"), bdftopcf = Tool("bdftopcf");
  if (cc.empty() || fcquery.empty() || bdftopcf.empty())
    GTEST_SKIP() << "needs the C compiler, fontconfig and xfonts-utils (make test installs them)";
  // 4 characters and 596 more make the 600.
  const std::string name = "Long" + std::string(596, 'n');
  const std::string dir = FontDir("fnt-long-names");

  ASSERT_EQ(RunFnt(dir, {"export", "font.fnt", "--format", "c", "--name", name, "-o", "long.h"}).status, 0);
  // The program returns 0 only if the long identifier resolves and slot 65, 'A', has its width of
  // 4, so its exit status is the whole check.
  WriteFile(dir + "/use.c", "#include \"long.h\"\nint main(void) { return " + name + "_glyphs[65].width != 4; }\n");
  const RunResult built = RunTool(dir, cc, {"-std=c89", "-pedantic", "-Wall", "-Werror", "use.c", "-o", "use"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(RunTool(dir, dir + "/use", {}).status, 0);

  ASSERT_EQ(RunFnt(dir, {"export", "font.fnt", "--format", "bdf", "--name", name, "-o", "long.bdf"}).status, 0);
  // FreeType's own BDF reader stops at lines of about 256 bytes; X's
  // compiler takes the whole file and FreeType reads what it makes.
  const RunResult pcf = RunTool(dir, bdftopcf, {"long.bdf", "-o", "long.pcf"});
  ASSERT_EQ(pcf.status, 0) << pcf.err;
  const RunResult fc = RunTool(dir, fcquery, {"--format=%{family}|%{charset}\n", "long.pcf"});
  ASSERT_EQ(fc.status, 0) << fc.err;
  // Fontconfig reports the family whole, and the ten code points show that the glyphs came through
  // the conversion as well.
  EXPECT_EQ(fc.out, name + "|20 3f 41 4d 57 5f 67 df e9 2500\n");

  ASSERT_EQ(RunFnt(dir, {"export", "font.fnt", "--format", "bmfont", "--name", name, "-o", "long.fnt"}).status, 0);
  const BmDescriptor d = ReadBmFont(ReadFile(dir + "/long.fnt"));
  EXPECT_EQ(d.face, name);
  EXPECT_EQ(d.chars.size(), 10u);
  EXPECT_EQ(d.file, "long_0.png");
}

// The names glyphster gives files itself, from OUT or --name: the BMFont
// page the descriptor names is the page on disk (a tab, a line feed or a
// double quote in OUT once split them), and the web font's file fits the
// folder's 255 bytes however long the font's name (which stays whole).
TEST(FntExport, FileNamesItChoosesAreSafeAndFitTheFolder) {
  const std::string dir = FontDir("fnt-derived-names");
  // The page's name is the output's base name plus "_0.png", 6 bytes, cut to fit 255. A base of
  // 251 bytes is cut to 249. With 248 letters and a two-byte letter, a cut at 249 would split that
  // letter, so it goes altogether and 248 remain.
  const struct {
    const char* what;
    std::string out, page;
  } bmfonts[] = {
      {"a tab", "a\tb.fnt", "a_b_0.png"},
      {"a line feed", "a\nb.fnt", "a_b_0.png"},
      {"a double quote", "a\"b.fnt", "a_b_0.png"},
      {"255 bytes", std::string(251, 'x') + ".fnt", std::string(249, 'x') + "_0.png"},
      {"a two-byte letter at the cut", std::string(248, 'x') + "\xc3\xa9.fnt", std::string(248, 'x') + "_0.png"},
  };
  for (const auto& c : bmfonts) {
    const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "bmfont", "-o", c.out});
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    const BmDescriptor d = ReadBmFont(ReadFile(dir + "/" + c.out));
    EXPECT_EQ(d.file, c.page) << c.what;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/" + c.page)) << c.what;
    // The first three cases share the page name a_b_0.png. Removing it after each one keeps a
    // later case from passing on the page of an earlier one.
    std::filesystem::remove(dir + "/" + c.page);
  }
  const std::string name = "Long" + std::string(296, 'n');
  const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "web", "--name", name, "-o", "specimen"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The font name has 300 characters. The file keeps 249 of them, and with the 6 bytes of ".woff2"
  // that makes 255.
  const std::string font = "Long" + std::string(245, 'n') + ".woff2";
  EXPECT_EQ(Listing(dir + "/specimen"), (std::set<std::string>{font, "index.html"}));
  const std::string html = ReadFile(dir + "/specimen/index.html");
  // The page must refer to the shortened file name, or the browser would not find the font, while
  // the family below keeps the full name.
  EXPECT_NE(html.find("src: url(\"" + font + "\")"), std::string::npos);
  EXPECT_NE(html.find("font-family: \"" + name + "\""), std::string::npos);
}

// The fonts users make are theirs: no export of a set carries a licence or
// a copyright of its own, no OpenType name 0, 13 or 14, no such words in a
// text or a PNG chunk.
TEST(FntExport, NoOutputCarriesALicence) {
  const std::string py = PythonWithPillow();
  if (py.empty() || !PythonHas(py, "fontTools.ttLib")) GTEST_SKIP() << "needs python3-fonttools (make test installs it)";
  // Prints those of the three name IDs that the font holds, sorted. A font with none of them
  // prints an empty list, "[]".
  const std::string names =
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "print(sorted({n.nameID for n in TTFont(sys.argv[1])['name'].names} & {0, 13, 14}))\n";
  // The loop runs over the program's own table of formats, so a format added there is tested
  // without a change here.
  for (const fnt::Format& f : fnt::Formats()) {
    const std::string dir = FontDir(std::string("fnt-no-licence-") + f.name);
    const std::string out = f.folder ? "out" : std::string("out.") + f.extension;
    const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", f.name, "-o", out});
    ASSERT_EQ(r.status, 0) << f.name << ": " << r.err;
    std::vector<std::string> files;
    // Walks subfolders too, since some formats write a folder. The input font is left out, as are
    // names starting with a dot, such as the .stdout and .stderr of the runs.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename() != "font.fnt" && e.path().filename().string()[0] != '.')
        files.push_back(e.path().string());
    // Without this a format that wrote nothing would pass, as there would be no file to search.
    ASSERT_FALSE(files.empty()) << f.name;
    for (const std::string& file : files) {
      const std::string ext = std::filesystem::path(file).extension().string();
      // Fonts are asked through fontTools because their names can be stored in UTF-16, and woff2
      // compresses its tables, so a search of the raw bytes would not find the words.
      if (ext == ".ttf" || ext == ".otb" || ext == ".woff2") {
        const RunResult t = RunTool(dir, py, {"-c", names, file});
        ASSERT_EQ(t.status, 0) << file << ": " << t.err;
        EXPECT_EQ(t.out, "[]\n") << f.name << ": " << file << " names a copyright or licence";
        continue;
      }
      std::string bytes = ReadFile(file);
      // The cast matters: std::tolower is undefined for negative values other than EOF, and these
      // files hold bytes of 128 and more.
      for (char& c : bytes) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // "licen" is cut short to match both spellings, licence and license.
      for (const char* word : {"licen", "copyright", "all rights"})
        EXPECT_EQ(bytes.find(word), std::string::npos) << f.name << ": " << file << " holds '" << word << "'";
    }
  }
}

// ---- info -------------------------------------------------------------------

TEST(FntInfo, ListsEachGlyphAndASummary) {
  // The table is compared to the letter, so widths, order and blanks are all fixed. Rows follow
  // the slot and not the code point: U+2500 in slot 196 comes before U+00DF in slot 225. Slots 0
  // and 32 leave the char column blank, and 11 glyphs plus 245 empty slots make 256.
  const std::string dir = FontDir("fnt-info");
  const RunResult r = RunFnt(dir, {"info", "font.fnt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "code  U+    char  width  height\n"
            "   0  0000            1       1\n"
            "  32  0020            3       0\n"
            "  63  003F  ?         2       3\n"
            "  65  0041  A         4       7\n"
            "  77  004D  M         9       5\n"
            "  87  0057  W         9       6\n"
            "  95  005F  _         5       3\n"
            " 103  0067  g         5       7\n"
            " 130  00E9  \u00e9         3       5\n"
            " 196  2500  \u2500         6       3\n"
            " 225  00DF  \u00df         4       6\n"
            "font.fnt: 11 glyphs, 245 slots empty; widths 1 to 9, heights 0 to 7\n");

  // A font without glyphs is no error for info, though it has no smallest or largest width, so the
  // summary takes another form and the table is left out.
  WriteFile(dir + "/empty.fnt", TestFont().FileBytes());
  const RunResult e = RunFnt(dir, {"info", "empty.fnt"});
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out, "empty.fnt: no glyphs, all 256 slots empty\n");
}

// ---- the command line and failures ----------------------------------------

TEST(FntCommandLine, HelpForEachCommand) {
  // Help must go to stdout with status 0 and leave stderr empty. Only the beginning of each text
  // is fixed.
  const std::string dir = ScratchDir("fnt-help");
  const struct {
    std::vector<std::string> args;
    const char* starts;
  } cases[] = {{{"--help"}, "glyphster-fnt: "},
               {{"info", "--help"}, "usage: glyphster-fnt info FONT.fnt\n"},
               {{"cut", "--help"}, "usage: glyphster-fnt cut PICTURE.pcx -o FONT.fnt"},
               {{"set", "--help"}, "usage: glyphster-fnt set FONT.fnt [--baseline N]"},
               {{"export", "--help"}, "usage: glyphster-fnt export FONT.fnt [FONT.fnt...] --format F -o OUT"}};
  for (const auto& c : cases) {
    const RunResult r = RunFnt(dir, c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

// Every failure: its status, one line on stderr that says what went wrong,
// and no file written, not even a temporary one.
TEST(FntCommandLine, FailuresSayWhyInOneLineAndWriteNothing) {
  TestFont empty;
  TestFont only0;
  only0.Set({0, {"#"}});
  const std::string sample = SampleFont().FileBytes();
  // Status 2 marks a command line that is wrong in itself, status 1 a request that failed on its
  // files or its font. says is a part of the message that has to appear, not the whole line.
  const struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      // What the command line gives is shown escaped: no byte of it reaches the terminal.
      {{"\x1b[2J\xff"}, 2, "unknown command '\\x1b[2J\\xff'"},
      {{"info", "a\x07.fnt"}, 1, "cannot open a\\x07.fnt"},
      {{"info"}, 2, "no font file given"},
      {{"info", "missing.fnt"}, 1, "missing.fnt"},
      {{"info", "notfont.fnt"}, 1, "notfont.fnt"},
      {{"info", "short.fnt"}, 1, "short.fnt"},
      {{"export", "font.fnt", "-o", "x"}, 2, "no format given"},
      {{"export", "font.fnt", "--format", "otf", "-o", "x"}, 2, "unknown format 'otf'"},
      {{"export", "font.fnt", "--format", "bdf"}, 2, "no output given"},
      {{"export", "font.fnt", "--format", "psf", "-o", "x", "--name", "n"}, 2, "--name does not apply"},
      {{"export", "font.fnt", "--format", "otb", "-o", "x", "--colour"}, 2, "--colour does not apply to --format otb"},
      {{"export", "font.fnt", "--format", "ttf", "-o", "x", "--colour=yes"}, 2, "--colour takes no value"},
      {{"export", "font.fnt", "--format", "ttf", "-o", "x", "--palette", "p.pcx"}, 2, "writes them only with --colour"},
      {{"export", "font.fnt", "--format", "c", "-o", "x", "--palette", "missing.pcx"}, 1, "cannot open missing.pcx"},
      {{"export", "font.fnt", "--format", "c", "-o", "x", "--palette", "notfont.fnt"}, 1, "is not a picture"},
      {{"export", "font.fnt", "--format", "web", "-o", "nodir/site"}, 1, "cannot make the folder nodir/site"},
      {{"export", "font.fnt", "--format", "otb", "-o", "x", "--baseline", "200"}, 1, "within 127 pixels"},
      {{"export", "only0.fnt", "--format", "ttf", "-o", "x"}, 1, "only slot 0"},
      {{"export", "font.fnt", "--format", "bdf", "-o", "x", "--scale", "2"}, 2, "--scale does not apply"},
      {{"export", "font.fnt", "--format", "bdf", "-o", "x", "--spacing", "-1"}, 2, "--spacing takes a whole number"},
      {{"export", "font.fnt", "--format", "png", "-o", "x", "--scale", "0"}, 2, "--scale takes a whole number"},
      {{"export", "font.fnt", "--format", "bdf", "-o", "x", "--bogus", "1"}, 2, "unknown option '--bogus'"},
      {{"export", "font.fnt", "--format", "bdf", "-o", "x", "-o", "y"}, 2, "-o given twice"},
      // An empty output name is a bad command line, for every command that writes.
      {{"export", "font.fnt", "--format", "bdf", "-o", ""}, 2, "-o needs a file name"},
      {{"export", "font.fnt", "--format", "web", "-o", "", "--name", "n"}, 2, "-o needs a file name"},
      {{"render", "font.fnt", "a", "-o", ""}, 2, "-o needs a file name"},
      {{"cut", "font.fnt", "-o", "", "0:1:a"}, 2, "-o needs a file name"},
      {{"import", "font.fnt", "-o", ""}, 2, "-o needs a file name"},
      {{"export", "notfont.fnt", "--format", "bdf", "-o", "x"}, 1, "notfont.fnt"},
      {{"export", "empty.fnt", "--format", "c", "-o", "x"}, 1, "holds no glyphs"},
      {{"export", "only0.fnt", "--format", "bdf", "-o", "x"}, 1, "only slot 0"},
      {{"export", "font.fnt", "--format", "bdf", "-o", "nodir/x.bdf"}, 1, "cannot write nodir/x.bdf"},
      {{"export", "font.fnt", "--format", "bmfont", "-o", "font.fnt"}, 1, "is the font file being exported"},
      {{"export", "wide.fnt", "--format", "psf", "-o", "x"}, 1, "cells of 32 x 32 pixels at most; these glyphs need 33 x 1"},
      {{"export", "huge.fnt", "--format", "png", "-o", "x", "--scale", "16"}, 1, "a smaller --scale"},
  };
  TestFont wide;
  // 33 pixels wide and 1 high: one column more than the limit of 32, to meet the limit at its
  // edge.
  wide.Set({'a', {"#################################"}});
  TestFont huge;
  // 256 glyphs of 127 by 127 at scale 16 are 2032 pixels square each, more than a thousand million
  // pixels in all before labels and margins.
  for (int c = 0; c < 256; ++c) huge.SetRaw(c, 127, 127, std::string(127 * 127, '\x07'));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // All inputs are written anew for each case, so no case depends on what an earlier one did to
    // them.
    const std::string dir = ScratchDir("fnt-fail");
    WriteFile(dir + "/font.fnt", sample);
    WriteFile(dir + "/notfont.fnt", "PK\x03\x04 this is no font file");
    WriteFile(dir + "/short.fnt", sample.substr(0, 900));
    WriteFile(dir + "/empty.fnt", empty.FileBytes());
    WriteFile(dir + "/only0.fnt", only0.FileBytes());
    WriteFile(dir + "/wide.fnt", wide.FileBytes());
    WriteFile(dir + "/huge.fnt", huge.FileBytes());
    std::set<std::string> was = Listing(dir);
    const RunResult r = RunFnt(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.rfind("glyphster-fnt: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // One line feed, together with the prefix checked above, means a single line of message.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    std::set<std::string> after = Listing(dir);
    // These two files hold the output of the run itself and may or may not be there beforehand, so
    // they are taken out of both lists before comparing.
    for (const char* output : {".stdout", ".stderr"}) after.erase(output), was.erase(output);
    EXPECT_EQ(after, was);
    // The listing shows names only. This catches a font that was overwritten in place, as could
    // happen in the case that exports onto font.fnt.
    EXPECT_EQ(ReadFile(dir + "/font.fnt"), sample);
  }
  const RunResult none = RunFnt(ScratchDir("fnt-fail"), {});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "glyphster-fnt: no command given: info, cut, set, export, render or import (see glyphster-fnt --help)\n");
}

// A disk that fills up while the output is written leaves the old output as
// it was and no partial file beside it.
TEST(FntOutput, AFullDiskLeavesTheOldFileWhole) {
  const std::string dir = FontDir("fnt-full");
  WriteFile(dir + "/out.h", "the old header\n");
  const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "c", "-o", "out.h"}, {}, 4096);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write out.h"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir + "/out.h"), "the old header\n");
  // The exact listing shows that no temporary file stayed behind. The content check above shows
  // that out.h was not cut short.
  EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "font.fnt", "out.h"}));
  // A specimen that cannot be written takes away the folder it made.
  const RunResult web = RunFnt(dir, {"export", "font.fnt", "--format", "web", "-o", "site"}, {}, 1000);
  EXPECT_EQ(web.status, 1);
  EXPECT_NE(web.err.find("cannot write site/"), std::string::npos) << web.err;
  // The same listing as before the web export: the site folder is gone, not just empty.
  EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "font.fnt", "out.h"}));
}

// Memory running out while the font file is read, at any allocation, ends
// with one line and status 1, or not at all.
TEST(FntOutput, RunningOutOfMemoryEndsWithOneLine) {
  const std::string dir = FontDir("fnt-nomem");
  int failed = 0;
  // Makes allocation number n fail, one run for each n. The range goes past the 256 expected
  // failures, so the later runs have to succeed and the total below is a true count and not the
  // end of the loop.
  for (int n = 1; n <= 300; ++n) {
    const RunResult r = RunArgv(dir, {kFntTestbed, "export", "font.fnt", "--format", "bdf", "-o", "out.bdf"},
                                {"GLYPHSTER_FAIL_ALLOC=" + std::to_string(n)});
    // Status 0 is right when the failing allocation was never reached during the reading. Every
    // other outcome must be status 1 with exactly this message.
    if (r.status == 0) continue;
    ++failed;
    EXPECT_EQ(r.status, 1) << n;
    EXPECT_EQ(r.err, "glyphster-fnt: out of memory reading font.fnt\n") << n;
  }
  // The number is tied to how the reader allocates. A change that reads the records with more or
  // fewer heap blocks has to change it too.
  EXPECT_EQ(failed, 256);  // one heap block a record
}

// Replacing an output keeps its permissions, and a name that is a link
// replaces the file it points to.
TEST(FntOutput, ReplacingKeepsPermissionsAndFollowsLinks) {
  namespace fs = std::filesystem;
  const std::string dir = FontDir("fnt-replace");
  fs::create_directories(dir + "/real");
  WriteFile(dir + "/real/out.bdf", "old");
  // Read and write for the owner and read for the group, 0640, an uncommon mode for a new file, so
  // a replacement with default permissions would normally show.
  fs::permissions(dir + "/real/out.bdf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The target is relative and is resolved from the folder that holds the link, so it leads to
  // real/out.bdf inside dir.
  fs::create_symlink("real/out.bdf", dir + "/link.bdf");
  const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "bdf", "-o", "link.bdf"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Renaming a finished file onto the link's own name would turn the link into a plain file and
  // leave the old content in real/out.bdf. This and the next check together rule that out.
  EXPECT_TRUE(fs::is_symlink(dir + "/link.bdf"));
  EXPECT_EQ(ReadFile(dir + "/real/out.bdf").substr(0, 13), "STARTFONT 2.1");
  EXPECT_EQ(fs::status(dir + "/real/out.bdf").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing else may remain beside the target, such as a temporary file used for the replacement.
  EXPECT_EQ(Listing(dir + "/real"), std::set<std::string>{"out.bdf"});
}

}  // namespace
