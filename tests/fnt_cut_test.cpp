// glyphster-fnt cut: bands of a picture cut into the records the editor's
// F8 makes, checked against the editor itself, and every way a cut is refused
// with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tests/support/shot.h"
#include "tests/support/tools.h"
#include "tools/fnt/formats.h"

namespace {

using namespace test_support;

// A picture drawn by placing art at chosen positions on colour 0.
struct Sheet {
  int w, h;
  std::string px;
  Sheet(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width * height), '\0') {}
  void Place(int x, int y, const std::vector<std::string>& art) {
    for (std::size_t r = 0; r < art.size(); ++r)
      for (std::size_t c = 0; c < art[r].size(); ++c)
        px[static_cast<std::size_t>((y + static_cast<int>(r)) * w + x + static_cast<int>(c))] = static_cast<char>(ArtColour(art[r][c]));
  }
  void Fill(int x, int y, int cols, int rows, char art) {
    for (int r = 0; r < rows; ++r) Place(x, y + r, {std::string(static_cast<std::size_t>(cols), art)});
  }
  // The record of columns x to x + cols - 1 over rows y to y + rows - 1.
  std::string Record(int x, int y, int cols, int rows) const {
    std::string r{static_cast<char>(cols), static_cast<char>(rows)};
    for (int yy = y; yy < y + rows; ++yy) r += px.substr(static_cast<std::size_t>(yy * w + x), static_cast<std::size_t>(cols));
    return r;
  }
  // Lines of an even number of bytes, padded with colour 0.
  std::string Pcx(const TestFont& f) const {
    PcxLayout even;
    even.bytes_per_line = w + (w & 1);
    return EncodePcx(PictureOf(w, h, px, f.pal), even, 0);
  }
};

// Band 1, rows 2 to 9: 'A' at 3, 'b' at 10 (its ink reaching the band's
// first row only in its first column), 'é' at 17 three columns wide with
// colours 200 and 12. Rows 12 to 14 hold ink outside every band, and row 19
// ink just above band 2, under a gap of band 2. Band 2, rows 20 to 25: '─'
// at 2 and a wide 'W' of two parts touching through one column at 12.
Sheet DetailSheet() {
  Sheet s(40, 30);
  s.Place(3, 2, {".##.", "#..#", "####", "#..#", "#..#"});
  s.Place(10, 2, {"#...", "#...", "###.", "#..#", "###."});
  s.Place(17, 4, {"..o", ".o.", "+++", "+..", ".++"});
  s.Fill(0, 12, 40, 3, '#');
  s.Place(9, 19, {"##"});
  s.Place(2, 21, {"wwwwwww"});
  s.Place(12, 20, {"#...#....#", "#...#....#", "#..#.#...#", ".##...###."});
  return s;
}

// Bands of runs are cut as the picture's rows are decoded, each once its
// last row has come, and the rows no band still needs are let go: bands
// out of order and overlapping cut what the whole picture gives (a grid
// band keeps it whole), and refusals come in the same order as from it.
TEST(FntCut, BandsCutAsTheRowsComeAreThoseOfTheWholePicture) {
  const TestFont f;
  const std::string dir = ScratchDir("fnt-cut-rows");
  const std::string sheet = DetailSheet().Pcx(f);
  WriteFile(dir + "/sheet.pcx", sheet);
  WriteFile(dir + "/short.pcx", sheet.substr(0, sheet.size() - 800));
  const std::vector<std::string> bands{"20:6:─W", "2:8:Abé", "3:6:xyz"};
  std::vector<std::string> whole_args{"cut", "sheet.pcx", "-o", "whole.fnt"}, rows_args{"cut", "sheet.pcx", "-o", "rows.fnt"};
  whole_args.insert(whole_args.end(), bands.begin(), bands.end());
  whole_args.push_back("0,26:2x2:q");
  rows_args.insert(rows_args.end(), bands.begin(), bands.end());
  ASSERT_EQ(RunFnt(dir, whole_args).status, 0);
  ASSERT_EQ(RunFnt(dir, rows_args).status, 0);
  const std::string whole_file = ReadFile(dir + "/whole.fnt"), rows_file = ReadFile(dir + "/rows.fnt");
  EXPECT_EQ(rows_file.substr(WithoutTail(rows_file).size()), whole_file.substr(WithoutTail(whole_file).size()));
  std::vector<std::string> whole = FileRecords(WithoutTail(whole_file)), rows = FileRecords(WithoutTail(rows_file));
  ASSERT_EQ(whole.size(), 256u);
  EXPECT_NE(whole['x'], std::string(2, '\0'));
  whole['q'] = rows['q'];
  EXPECT_EQ(rows, whole);

  const struct {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"cut", "sheet.pcx", "-o", "o.fnt", "28:4:ab", "2:8:Abé"}, "band 1 '28:4:ab': rows 28 to 31 go past the picture's last row, 29"},
      {{"cut", "sheet.pcx", "-o", "o.fnt", "2:8:Abé", "2:8:ab"}, "band 2 '2:8:ab': 3 runs of ink but 2 characters"},
      {{"cut", "short.pcx", "-o", "o.fnt", "2:8:ab"}, "short.pcx is not a picture glyphster can read (data end early)"},
  };
  for (const auto& c : refused) {
    const RunResult r = RunFnt(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(FntCut, BandsBecomeRecordsOfTheirRuns) {
  const TestFont f;
  const Sheet s = DetailSheet();
  const std::string dir = ScratchDir("fnt-cut");
  WriteFile(dir + "/sheet.pcx", s.Pcx(f));
  const RunResult r = RunFnt(dir, {"cut", "sheet.pcx", "-o", "out.fnt", "2:8:Abé", "20:6:─W"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string file = ReadFile(dir + "/out.fnt");
  ASSERT_EQ(file.substr(0, kSignatureBytes), "GSX");
  EXPECT_EQ(file.substr(kSignatureBytes, kPaletteBytes), std::string(reinterpret_cast<const char*>(f.pal.data()), kPaletteBytes));
  std::vector<std::string> want(256, std::string(2, '\0'));
  want['A'] = s.Record(3, 2, 4, 8);
  want['b'] = s.Record(10, 2, 4, 8);
  want[0x82] = s.Record(17, 2, 3, 8);
  want[0xC4] = s.Record(2, 20, 7, 6);
  want['W'] = s.Record(12, 20, 10, 6);
  EXPECT_EQ(FileRecords(WithoutTail(file)), want);
  // 'é' reaches below the row under the capitals' lowest ink: the set keeps
  // that baseline.
  EXPECT_EQ(TailOf(file).baseline, 5);
  EXPECT_EQ(r.out, "out.fnt: 5 glyphs cut from sheet.pcx, baseline 5 rows below the glyphs' tops\n");
}

TEST(FntCut, IntoAddsToAnExistingSetAndTakesThePicturesPalette) {
  TestFont old;
  old.Set({'Q', {"##", "#."}});
  old.Set({'A', {"+"}});
  for (unsigned char& c : old.pal) c = 63;
  const TestFont f;
  const Sheet s = DetailSheet();
  const std::string dir = ScratchDir("fnt-cut-into");
  WriteFile(dir + "/sheet.pcx", s.Pcx(f));
  WriteFile(dir + "/old.fnt", old.FileBytes());
  // Without -o the set it adds to is written back.
  const RunResult r = RunFnt(dir, {"cut", "sheet.pcx", "--into", "old.fnt", "2:8:Abé"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = ReadFile(dir + "/old.fnt");
  EXPECT_EQ(file.substr(kSignatureBytes, kPaletteBytes), std::string(reinterpret_cast<const char*>(f.pal.data()), kPaletteBytes));
  const std::vector<std::string> slots = FileRecords(WithoutTail(file));
  EXPECT_EQ(slots['Q'], old.records['Q']);
  EXPECT_EQ(slots['A'], s.Record(3, 2, 4, 8));
  EXPECT_EQ(slots['b'], s.Record(10, 2, 4, 8));
  EXPECT_EQ(std::count(slots.begin(), slots.end(), std::string(2, '\0')), 256 - 4);
}

// A sheet of 8 x 2 cells of 10 x 10, each a solid block of ink over its
// columns and rows 1 to 8 but cell 8's, which is blank.
Sheet FitSheet() {
  Sheet s(80, 20);
  for (int cell = 0; cell < 16; ++cell)
    if (cell != 8) s.Fill(cell % 8 * 10 + 1, cell / 8 * 10 + 1, 8, 8, cell % 2 ? '#' : '+');
  return s;
}

TEST(FntCut, RefusalsNameTheBandAndWriteNothing) {
  const TestFont f;
  const Sheet s = DetailSheet();
  Sheet wide(140, 8);
  wide.Fill(2, 1, 130, 3, '#');
  Sheet many(60, 2);  // 30 runs of one column
  for (int x = 0; x < 60; x += 2) many.Place(x, 1, {"#"});
  const Sheet grid = FitSheet();
  Sheet blue(12, 3);  // letters on a background of another colour than 0
  blue.Fill(0, 0, 12, 3, 'w');
  blue.Place(2, 0, {"#", "#", "#"});
  blue.Place(7, 0, {"##", "##", "##"});
  const struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:8:Ab"}, 1, "band 1 '2:8:Ab': 3 runs of ink but 2 characters: x 3-6, 10-13, 17-19\n"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "20:6:─"}, 1, "2 runs of ink but 1 character: x 2-8, 12-21\n"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--gap", "3", "2:8:Ab"}, 1, "1 run of ink but 2 characters: x 3-19\n"},
      {{"cut", "blue.pcx", "-o", "out.fnt", "0:3:AB"}, 1,
       "1 run of ink but 2 characters: x 0-11, the whole picture; its background, colour 255 (the top-left pixel's), is "
       "not colour 0"},
      // Row 0 is let go before a band further down is cut: the hint still
      // names the top-left pixel's colour.
      {{"cut", "blue.pcx", "-o", "out.fnt", "1:2:AB"}, 1,
       "1 run of ink but 2 characters: x 0-11, the whole picture; its background, colour 255 (the top-left pixel's), is "
       "not colour 0"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "0:2:Ab"}, 1, "band 1 '0:2:Ab': 0 runs of ink but 2 characters: rows 0 to 1 hold colour 0 only\n"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:8:Abé", "20:6:─WX"}, 1, "band 2 '20:6:─WX': 2 runs of ink but 3 characters"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:8:Abé", "25:6:ab"}, 1, "band 2 '25:6:ab': rows 25 to 30 go past the picture's last row, 29"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--codepage", "cp437", "2:8:A€é"}, 1, "band 1 '2:8:A€é': '€' (U+20AC) is not in code page cp437"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--codepage", "cp999", "2:8:Abé"}, 2, "unknown code page 'cp999': cp437, cp850, "},
      {{"cut", "sheet.pcx", "--into", "full.fnt", "-o", "out.fnt", "2:8:Ab€"}, 1,
       "band 1 '2:8:Ab€': no free slot for '€' (U+20AC): the set has room for 0 of the 1 characters without a code page "
       "437 code; cut the rest into a second set"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "0,0:8x8:"}, 1, "band 1 '0,0:8x8:': no characters after the last ':'"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:8:"}, 1, "band 1 '2:8:': no characters after the last ':'"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:8:A\xffé"}, 1, "band 1 '2:8:A\\xffé': its characters are not UTF-8"},  // shown escaped
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--codepage", "cp1252", "0,0:8x8:A😀"}, 1, "'😀' (U+1F600) is not in code page cp1252"},
      {{"cut", "many.pcx", "-o", "out.fnt", "0:2:x"}, 1,
       "30 runs of ink but 1 character: x 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, ...\n"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--no-fit-check", "0,0:8x8:ABCDEFGHIJKLMNOP"}, 1,
       "band 1 '0,0:8x8:ABCDEFGHIJKLMNOP': no cell for 'P' (code 80), character 16: the picture (40 x 30) holds 15 "
       "cells of 8 x 8 from (0, 0)"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:8:Abé", "36,0:8x8:x"}, 1,
       "band 2 '36,0:8x8:x': no cell for 'x' (code 120), character 1: the picture (40 x 30) holds 0 cells"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "0,23:8x8:x"}, 1, "no cell for 'x' (code 120), character 1"},
      // Grids that do not fit the sheet of 8 x 2 cells of 10 x 10.
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:12x10:ABCDEFGHIJKL"}, 1,
       "band 1 '0,0:12x10:ABCDEFGHIJKL': cells of 12 x 10 cut through ink: in the cell of 'A' (code 65) at 0,0 the "
       "ink goes on across its right edge (x 11, y 1) into the next cell; cell widths that fit from x 0: 10, 20, 40, "
       "heights from y 0: 10 (--no-fit-check cuts them anyway)\n"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:5x10:ABCD"}, 1,
       "cells of 5 x 10 cut through ink: in the cell of 'A' (code 65) at 0,0 the ink goes on across its right edge "
       "(x 4, y 1)"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "3,0:10x10:ABCDEFG"}, 1,
       "cells of 10 x 10 cut through ink: in the cell of 'A' (code 65) at 3,0 the ink goes on across its right edge "
       "(x 12, y 1) into the next cell; cells of 10 x 10 fit from 1,0; no cell width fits from x 3"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x5:ABCDEFGHIJ"}, 1,
       "cells of 10 x 5 cut through ink: in the cell of 'A' (code 65) at 0,0 the ink goes on across its bottom edge "
       "(x 1, y 4)"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x5:\\sBCDEFGHIJ"}, 1,
       "in the cell of \\s at 0,0 the ink goes on across its bottom edge (x 1, y 4)"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "--columns", "9", "0,0:10x10:A"}, 1,
       "band 1 '0,0:10x10:A': 9 cells of 10 columns from x 0 need 90 columns; the picture has 80\n"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "--columns", "4", "0,0:10x10:ABCDEFGHI"}, 1,
       "no cell for 'I' (code 73), character 9: the picture (80 x 20) holds 8 cells of 10 x 10 from (0, 0)"},
      // Escapes and ranges.
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x10:A\\u{42"}, 1, "band 1 '0,0:10x10:A\\u{42': '\\u{42' is not \\u{HEX}\n"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x10:\\u{110000}"}, 1, "'\\u{110000}' is not \\u{HEX} of a code point"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x10:\\x{100}"}, 1, "'\\x{100}' is not \\x{HEX} of a code, 0 to FF"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x10:\\s\\s"}, 1, "band 1 '0,0:10x10:\\s\\s': every place is skipped (\\s), no character is cut"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x10:\\u{D800}"}, 1, "'\\u{D800}' is a surrogate (U+D800 to U+DFFF), not a character"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x10:\\u{D7FF}-\\u{E000}"}, 1,
       "the range '\\u{D7FF}-\\u{E000}' crosses the surrogates U+D800 to U+DFFF, which are no characters"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x10:\\u{42}-\\u{41}"}, 1, "the range '\\u{42}-\\u{41}' ends before it starts"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x10:\\u{41}-\\s"}, 1,
       "the range '\\u{41}-\\s' does not end in a character of its kind"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "--codepage", "cp437", "0,0:10x10:\\u{20AC}"}, 1, "'€' (U+20AC) is not in code page cp437"},
      {{"cut", "grid.pcx", "-o", "out.fnt", "0,0:10x10:\\x{41}A"}, 1, "'A' (code 65) is also cut in band 1"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--columns", "2", "2:8:Abé"}, 2, "--columns applies to grid bands"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--no-fit-check", "2:8:Abé"}, 2, "--no-fit-check applies to grid bands"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "0,0:8x8:xyx"}, 1, "band 1 '0,0:8x8:xyx': 'x' (code 120) is also cut in band 1"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:8:Abé", "20:6:─A"}, 1, "band 2 '20:6:─A': 'A' (code 65) is also cut in band 1"},
      {{"cut", "wide.pcx", "-o", "out.fnt", "0:8:x"}, 1, "runs 130 columns, 2 to 131; a glyph holds 127 at most"},
      {{"cut", "notpcx.pcx", "-o", "out.fnt", "0:8:x"}, 1, "notpcx.pcx is not a picture"},
      {{"cut", "missing.pcx", "-o", "out.fnt", "0:8:x"}, 1, "cannot open missing.pcx"},
      {{"cut", "sheet.pcx", "--into", "bad.fnt", "2:8:Abé"}, 1, "bad.fnt is not a usable font file"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:8"}, 2, "band 1 '2:8' is not Y:H:CHARS"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "x:8:A"}, 2, "Y takes a whole number"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "0,0:8:A"}, 2, "band 1 '0,0:8:A' is not X,Y:WxH:CHARS"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "0,0:0x8:A"}, 2, "band 1 '0,0:0x8:A': W takes a whole number from 1 to 127"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "0,0:8x128:A"}, 2, "H takes a whole number from 1 to 127"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "a,0:8x8:A"}, 2, "X takes a whole number"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--gap", "1", "0,0:8x8:A"}, 2, "--gap applies to run bands"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--gap", "128", "2:8:Abé"}, 2, "--gap takes a whole number from 0 to 127"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--no-trim", "2:8:Abé"}, 2, "--no-trim applies to grid bands"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--no-trim=1", "0,0:8x8:A"}, 2, "--no-trim takes no value"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "--space", "0", "2:8:Abé"}, 2, "--space takes a whole number from 1 to 127"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:0:A"}, 2, "H takes a whole number from 1 to 127"},
      {{"cut", "sheet.pcx", "-o", "out.fnt", "2:128:A"}, 2, "H takes a whole number from 1 to 127"},
      {{"cut", "sheet.pcx", "2:8:Abé"}, 2, "no output given"},
      {{"cut", "sheet.pcx", "-o", "out.fnt"}, 2, "no band given"},
  };
  TestFont full;  // a glyph in every slot but 0
  for (int code = 1; code < 256; ++code) full.SetRaw(code, 1, 1, "\x07");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const std::string dir = ScratchDir("fnt-cut-refused");
    WriteFile(dir + "/full.fnt", full.FileBytes());
    WriteFile(dir + "/sheet.pcx", s.Pcx(f));
    WriteFile(dir + "/wide.pcx", wide.Pcx(f));
    WriteFile(dir + "/many.pcx", many.Pcx(f));
    WriteFile(dir + "/grid.pcx", grid.Pcx(f));
    WriteFile(dir + "/blue.pcx", blue.Pcx(f));
    WriteFile(dir + "/notpcx.pcx", "GIF89a, not a PCX at all");
    WriteFile(dir + "/bad.fnt", "GSX and too short");
    const RunResult r = RunFnt(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.rfind("glyphster-fnt: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "bad.fnt", "blue.pcx", "full.fnt", "grid.pcx", "many.pcx", "notpcx.pcx",
                                                   "sheet.pcx", "wide.pcx"}));
    EXPECT_EQ(ReadFile(dir + "/bad.fnt"), "GSX and too short");
  }
}

// Runs with blank columns inside a glyph: '"' (one blank column), '%' (two
// single blank columns), then 'A'; the glyphs two blank columns apart.
TEST(FntCut, GapJoinsRunsThatFewBlankColumnsPartInto) {
  const TestFont f;
  Sheet s(20, 4);
  s.Place(1, 0, {"#.#", "#.#", "...", "..."});
  s.Place(6, 0, {"#.#..", "..#..", "..#..", "..#.#"});
  s.Place(13, 0, {"###", "#.#", "###", "#.#"});
  const std::string dir = ScratchDir("fnt-cut-gap");
  WriteFile(dir + "/sheet.pcx", s.Pcx(f));
  const RunResult joined = RunFnt(dir, {"cut", "sheet.pcx", "-o", "out.fnt", "--gap", "1", "0:4:\"%A"});
  ASSERT_EQ(joined.status, 0) << joined.err;
  const std::vector<std::string> slots = FileRecords(ReadFile(dir + "/out.fnt"));
  EXPECT_EQ(slots['"'], s.Record(1, 0, 3, 4));
  EXPECT_EQ(slots['%'], s.Record(6, 0, 5, 4));
  EXPECT_EQ(slots['A'], s.Record(13, 0, 3, 4));
  EXPECT_EQ(std::count(slots.begin(), slots.end(), std::string(2, '\0')), 256 - 3);

  const struct {
    const char* gap;
    const char* says;
  } refused[] = {
      {"0", "6 runs of ink but 3 characters: x 1, 3, 6, 8, 10, 13-15\n"},
      {"2", "1 run of ink but 3 characters: x 1-15\n"},
  };
  for (const auto& c : refused) {
    const RunResult r = RunFnt(dir, {"cut", "sheet.pcx", "-o", "no.fnt", "--gap", c.gap, "0:4:\"%A"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A sheet of 8 x 8 cells, rows of 16, from (2, 3) on a picture 132 wide, so
// that the seventeenth cell starts the second row. Cell i holds a glyph of
// 1 + i % 6 columns at column i % 3 of its cell, ink in its first and last
// column (and, when wider than 2, one pixel in its middle: blank columns
// inside); cell 5 and the space's cell are empty. Ink outside the cells
// belongs to no glyph.
struct GridSheet {
  Sheet sheet{132, 20};
  std::string chars = "ABCDEFGHIJKLMNOPabcdefghijklmno ";
  static constexpr int kCells = 32;
  static bool Empty(int i) { return i == 5 || i == kCells - 1; }
  static int Left(int i) { return 2 + i % 16 * 8; }
  static int Top(int i) { return 3 + i / 16 * 8; }
  static int Columns(int i) { return 1 + i % 6; }
  static int Offset(int i) { return i % 3; }
  GridSheet() {
    for (int i = 0; i < kCells; ++i) {
      if (Empty(i)) continue;
      const int w = Columns(i);
      std::vector<std::string> art(8, std::string(static_cast<std::size_t>(w), '.'));
      art[static_cast<std::size_t>(i % 8)][0] = '#';
      art[static_cast<std::size_t>((i + 3) % 8)][static_cast<std::size_t>(w - 1)] = '+';
      if (w > 2) art[7][static_cast<std::size_t>(w / 2)] = 'o';
      sheet.Place(Left(i) + Offset(i), Top(i), art);
    }
    sheet.Fill(0, 0, 132, 2, '#');  // above the cells
    sheet.Fill(0, 3, 2, 16, '#');   // left of them
    sheet.Fill(130, 3, 2, 16, '#'); // the two columns no cell reaches
    sheet.Fill(0, 19, 132, 1, '#'); // below them
  }
};

TEST(FntCut, GridBandCutsEveryCellTrimmedOrWhole) {
  const TestFont f;
  const GridSheet g;
  const std::string dir = ScratchDir("fnt-cut-grid");
  WriteFile(dir + "/sheet.pcx", g.sheet.Pcx(f));
  const std::string band = "2,3:8x8:" + g.chars;
  for (const bool trim : {true, false}) {
    SCOPED_TRACE(trim ? "trimmed" : "--no-trim");
    std::vector<std::string> args{"cut", "sheet.pcx", "-o", "out.fnt", band};
    if (!trim) args.insert(args.begin() + 4, "--no-trim");
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "out.fnt: 32 glyphs cut from sheet.pcx\n");
    const std::vector<std::string> slots = FileRecords(ReadFile(dir + "/out.fnt"));
    for (int i = 0; i < GridSheet::kCells; ++i) {
      SCOPED_TRACE(i);
      const unsigned char code = static_cast<unsigned char>(g.chars[static_cast<std::size_t>(i)]);
      std::string want;
      if (!trim) want = g.sheet.Record(GridSheet::Left(i), GridSheet::Top(i), 8, 8);
      else if (GridSheet::Empty(i)) want = std::string("\x08\x08") + std::string(64, '\0');
      else want = g.sheet.Record(GridSheet::Left(i) + GridSheet::Offset(i), GridSheet::Top(i), GridSheet::Columns(i), 8);
      EXPECT_EQ(slots[code], want);
    }
    EXPECT_EQ(std::count(slots.begin(), slots.end(), std::string(2, '\0')), 256 - 32);
  }
}

// --space adds a blank as high as the tallest band, unless a band cut one.
TEST(FntCut, SpaceIsABlankAsHighAsTheTallestBand) {
  const TestFont f;
  const GridSheet g;
  TestFont old;
  old.Set({' ', {"#"}});
  const std::string dir = ScratchDir("fnt-cut-space");
  WriteFile(dir + "/sheet.pcx", g.sheet.Pcx(f));
  WriteFile(dir + "/old.fnt", old.FileBytes());
  const std::string blank8 = std::string("\x08\x08") + std::string(64, '\0');
  const struct {
    std::vector<std::string> args;
    std::string space;
  } cases[] = {
      // The grid's last cell is the space's, empty: the band's blank stays.
      {{"--space", "3", "2,3:8x8:" + g.chars}, blank8},
      {{"--space", "3", "2,3:8x8:ABC"}, std::string("\x03\x08") + std::string(24, '\0')},
      {{"--space", "5", "2,3:8x8:ABC", "0,0:4x10:Z"}, std::string("\x05\x0a") + std::string(50, '\0')},
      {{"--space", "2", "--into", "old.fnt", "2,3:8x8:ABC"}, std::string("\x02\x08") + std::string(16, '\0')},
      {{"--into", "old.fnt", "2,3:8x8:ABC"}, old.records[' ']},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args{"cut", "sheet.pcx", "-o", "out.fnt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::remove((dir + "/out.fnt").c_str());
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FileRecords(ReadFile(dir + "/out.fnt"))[' '], c.space);
  }
}

// The same picture cut by the editor, F8 at each run's left edge, and saved
// with F4: the same file, byte for byte. F8 probes the box's top outline row
// too, so the row above each band is kept free of ink.
TEST(FntCut, SameFileAsTheEditorsAutomaticCutter) {
  const TestFont f;
  Sheet s(120, 60);
  // Band 1, rows 5 to 20 (the editor's box of 17, inner height 16).
  s.Place(4, 5, {"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"});
  s.Place(12, 8, {"++++++++", "+......+", "++++++++"});
  s.Place(30, 18, {"oo", "oo", "oo"});
  s.Place(40, 5, {"www"});  // ink in the band's first row only
  // Band 2, rows 31 to 40 (box of 11 after six Up presses, inner height 10).
  s.Place(7, 31, {"1234", "5678", "9..9"});
  s.Place(60, 33, {"#", "#", "#", "#", "#", "#", "#", "#"});
  const std::string dir = ScratchDir("fnt-cut-editor");
  WriteFile(dir + "/sheet.pcx", s.Pcx(f));
  WriteFile(dir + "/smalthin.fnt", ReadFile(GLYPHSTER_UI_FONT_PATH));

  std::string script = "key F2\ntype sheet\nkey Enter\nwait 1\n";
  auto cut = [&script](int run_x, int band_y, const char* ch) {
    // Box corner one column left of the run and one row above the band.
    script += "mouse " + std::to_string(run_x - 1) + " " + std::to_string(band_y - 1) + "\nwait 1\nkey F8\ntype " + ch +
              "\nkey Space\nwait 1\n";
  };
  cut(4, 5, "A");
  cut(12, 5, "=");
  cut(30, 5, "é");
  cut(40, 5, "w");
  script += "key Up 6\nwait 1\n";
  cut(7, 31, "7");
  cut(60, 31, "|");
  script += "key F4\ntype y\ntype ed\nkey Enter\nwait 1\nkey Esc\n";
  const RunResult ed = RunProgram(dir, script);
  ASSERT_EQ(ed.status, 0) << ed.err;
  const std::string editor_file = ReadFile(dir + "/ed.fnt");

  const RunResult r = RunFnt(dir, {"cut", "sheet.pcx", "-o", "tool.fnt", "5:16:A=éw", "31:10:7|"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The same file, but for the baseline cut found (the row under the
  // capitals' and digits' lowest ink, 6; 'é' and '|' reach below it).
  const std::string tool_file = ReadFile(dir + "/tool.fnt");
  EXPECT_EQ(WithoutTail(tool_file), editor_file);
  EXPECT_EQ(TailOf(tool_file).baseline, 6);
  // And both hold what was drawn.
  EXPECT_EQ(FileRecords(editor_file)['='], s.Record(12, 5, 8, 16));
  EXPECT_EQ(FileRecords(editor_file)['|'], s.Record(60, 31, 1, 10));
}

}  // namespace

namespace {

// A PNG on transparency cut by the tool, and the PCX of what F2 showed for
// it cut with the same bands: the same records and palette.
TEST(FntCut, APngCutsAsThePcxOfWhatTheEditorShowed) {
  const std::string dir = ScratchDir("fnt-cut-png");
  const int w = 30, h = 12;
  // Glyphs of red, a black shadow (ink, not background) and a half
  // transparent green on transparent pixels of several colours.
  std::vector<std::uint16_t> rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::vector<int> px = {x * 8, y * 20, 7, 0};
      if (x >= 2 && x < 6 && y >= 1 && y < 9) px = {240, 20, 20, 255};
      if (x == 6 && y >= 2 && y < 10) px = {0, 0, 0, 255};
      if (x >= 10 && x < 13 && y >= 3 && y < 7) px = {20, 240, 20, y == 4 ? 90 : 255};
      if (x >= 20 && x < 27 && y == 5) px = {241, 20, 20, 255};
      for (int v : px) rgba.push_back(static_cast<std::uint16_t>(v));
    }
  WriteFile(dir + "/sheet.png", WritePng(Spec(w, h, 6, 8, rgba)));
  const RunResult shown = Import(dir, "sheet", "s.png");  // the box parked far from the picture
  ASSERT_EQ(shown.status, 0) << shown.err;
  const Shot s = ReadShot(dir + "/s.png");
  std::string px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px += static_cast<char>(s.at(x, y));
  std::array<unsigned char, 768> pal{};
  for (std::size_t i = 0; i < 765; ++i) pal[i] = static_cast<unsigned char>(static_cast<unsigned char>(s.palette[i]) >> 2);
  PcxLayout even;
  even.bytes_per_line = w + (w & 1);
  WriteFile(dir + "/shown.pcx", EncodePcx(PictureOf(w, h, px, pal), even, 0));

  for (const char* picture : {"sheet.png", "shown.pcx"}) {
    const RunResult r = RunFnt(dir, {"cut", picture, "-o", std::string(picture) + ".fnt", "0:12:AB-"});
    ASSERT_EQ(r.status, 0) << picture << ": " << r.err;
  }
  const std::string from_png = ReadFile(dir + "/sheet.png.fnt"), from_pcx = ReadFile(dir + "/shown.pcx.fnt");
  EXPECT_EQ(FileRecords(from_png), FileRecords(from_pcx));
  EXPECT_EQ(from_png.substr(0, kSignatureBytes + 255 * 3), from_pcx.substr(0, kSignatureBytes + 255 * 3));  // colour 255 aside
  // The shadow is part of the A: five columns.
  EXPECT_EQ(FileRecords(from_png)['A'].substr(0, 2), std::string("\x05\x0c"));
}

}  // namespace

namespace {

// A PNG is told by its first bytes whatever its name; one the tool does not
// take is refused from its header or by what is wrong with it, and nothing
// is written.
TEST(FntCut, PngsByTheirBytesAndTheirRefusals) {
  std::vector<std::uint16_t> many, two;
  for (int i = 0; i < 300; ++i)
    for (int v : {i % 256, i / 256, 9}) many.push_back(static_cast<std::uint16_t>(v));
  for (int i = 0; i < 8; ++i) two.push_back(i == 2 || i == 3 || i == 6 ? 200 : 0);
  const std::string good = WritePng(Spec(8, 1, 0, 8, two));
  std::vector<std::uint16_t> huge(5000 * 4000, 0);
  huge[1] = huge[3] = 255;
  const std::string big = WritePng(Spec(5000, 4000, 0, 8, huge));
  const struct {
    const char* what;
    std::string file;
    int status;
    const char* says;  // on stderr, or stdout when it is cut
  } cases[] = {
      {"a PNG named .pcx", good, 0, "2 glyphs cut from pic.pcx"},
      // Index 0 unused, nothing transparent: the top-left pixel's index 3,
      // blue, is the background, not one run of ink from edge to edge.
      {"an indexed sheet on blue", WritePng(Spec(8, 1, 3, 8, {3, 3, 1, 1, 3, 3, 2, 3}, {9, 9, 9, 200, 0, 0, 0, 200, 0, 0, 0, 255})),
       0, "2 glyphs cut from pic.pcx"},
      {"cut short", good.substr(0, good.size() - 30), 1, "pic.pcx is not a picture glyphster can read (data end early)"},
      {"300 colours", WritePng(Spec(300, 1, 2, 8, many)), 1,
       "pic.pcx has too many colours: 299, at most 255 besides the background"},
      {"40000 columns", HeaderOnly(40000, 1, 8, 0) + std::string(40000, '\0'), 1,
       "pic.pcx is 40000 columns wide; cut takes 32767 at most"},
      // Numbered a row at a time, a PNG is taken as large as a PCX.
      {"20 million pixels", big, 0, "2 glyphs cut from pic.pcx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir("fnt-cut-png-refused");
    WriteFile(dir + "/pic.pcx", c.file);
    const RunResult r = RunFnt(dir, {"cut", "pic.pcx", "-o", "out.fnt", "0:1:ab"});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE((c.status ? r.err : r.out).find(c.says), std::string::npos) << r.err << r.out;
    EXPECT_EQ(Listing(dir).size(), c.status ? 3u : 4u) << "out.fnt written only when cut";
  }
}

}  // namespace

namespace {

// A 64 MiB picture whose header rules it out is refused from that header:
// under an address space smaller than the file, cut and --palette say why
// instead of running out of memory reading it.
TEST(FntCut, PictureRefusedFromItsHeaderIsNotReadWhole) {
  std::string wide = EncodePcx(Pattern(1, 1, 1)).substr(0, core::kPcxHeaderBytes);
  PutWord(wide, kPcxXMaxAt, 39999);
  PutWord(wide, kPcxBytesPerLineAt, 40000);
  std::string planes = wide;
  planes[kPcxPlanesAt] = 4;
  const std::string huge_png = HeaderOnly(65535, 65535, 8, 3);
  TestFont set;
  set.SetRaw('a', 1, 1, "\x01");
  const struct {
    const char* what;
    std::string header;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"cut, a PCX 40000 columns wide", wide, {"cut", "pic", "-o", "out.fnt", "0:1:ab"},
       "pic is 40000 columns wide; cut takes 32767 at most"},
      {"cut, a PNG 65535 columns wide", huge_png, {"cut", "pic", "-o", "out.fnt", "0:1:ab"},
       "pic is 65535 columns wide; cut takes 32767 at most"},
      {"--palette, a PCX of four planes", planes, {"export", "font.fnt", "--format", "c", "-o", "out.h", "--palette", "pic"},
       "pic is not a picture glyphster can read (not 8 bits in one plane)"},
      {"--palette, a PNG of 65535 x 65535", huge_png,
       {"export", "font.fnt", "--format", "c", "-o", "out.h", "--palette", "pic"},
       "pic is too large a picture (65535 x 65535)"},
  };
  std::vector<Launch> launches;
  for (const auto& c : cases) {
    const std::string dir = ScratchDir("fnt-picture-header-" + std::to_string(launches.size()));
    WriteFile(dir + "/pic", c.header);
    std::filesystem::resize_file(dir + "/pic", std::uintmax_t{64} << 20);
    WriteFile(dir + "/font.fnt", set.FileBytes());
    Launch l;
    l.dir = dir;
    l.argv = {GLYPHSTER_FNT_BINARY};
    l.argv.insert(l.argv.end(), c.args.begin(), c.args.end());
    l.max_memory_bytes = 64L << 20;
    launches.push_back(l);
  }
  const std::vector<RunResult> results = RunAll(launches, 60);
  for (std::size_t i = 0; i < launches.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(results[i].status, 1) << results[i].err;
    EXPECT_EQ(results[i].err, std::string("glyphster-fnt: ") + cases[i].says + "\n");
    EXPECT_FALSE(std::filesystem::exists(launches[i].dir + "/out.fnt") || std::filesystem::exists(launches[i].dir + "/out.h"));
  }
}

}  // namespace

namespace {

// A grid of rows of --columns cells, the places given by ranges, escapes
// and skips, and --dry-run saying what each becomes with nothing written.
TEST(FntCut, ColumnsRangesEscapesSkipsAndDryRun) {
  const TestFont f;
  const Sheet grid = FitSheet();  // 8 x 2 cells of 10 x 10, cell 8 blank
  const std::string dir = ScratchDir("fnt-cut-columns");
  WriteFile(dir + "/grid.pcx", grid.Pcx(f));
  // Rows of 3 cells from the corner: cells 0 to 2 of the sheet's first row,
  // then 0 to 2 of its second, whose first is skipped. U+263A is code 1.
  const std::vector<std::string> args{"cut", "grid.pcx", "-o", "out.fnt", "--columns", "3",
                                      "0,0:10x10:\\u{41}-\\u{42}\\\\\\s\\u{263A}\\x{2}"};
  RunResult r = RunFnt(dir, [&] {
    std::vector<std::string> a = args;
    a.push_back("--dry-run");
    return a;
  }());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "band 1: 'A' (code 65) at 1,0: 8 x 10\n"
            "band 1: 'B' (code 66) at 11,0: 8 x 10\n"
            "band 1: '\\' (code 92) at 21,0: 8 x 10\n"
            "band 1: skipped at 0,10\n"
            "band 1: '☺' (code 1) at 11,10: 8 x 10\n"
            "band 1: '☻' (code 2) at 21,10: 8 x 10\n"
            "5 glyphs would be cut from grid.pcx; nothing written\n");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "grid.pcx"}));
  r = RunFnt(dir, args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> slots = FileRecords(ReadFile(dir + "/out.fnt"));
  const struct {
    int code, x, y;
  } placed[] = {{'A', 1, 0}, {'B', 11, 0}, {'\\', 21, 0}, {1, 11, 10}, {2, 21, 10}};
  for (const auto& p : placed) EXPECT_EQ(slots[static_cast<std::size_t>(p.code)], grid.Record(p.x, p.y, 8, 10)) << p.code;
  EXPECT_EQ(std::count(slots.begin(), slots.end(), std::string(2, '\0')), 256 - 5);
}

// Image-font (LÖVE) and SFont sheets drawn by a script from glyphs of
// several widths and colours, with blank columns at their sides and a blank
// glyph; each cut gives those glyphs pixel for pixel.
TEST(FntCut, EngineSheetsCutIntoTheGlyphsTheyWereDrawnFrom) {
  const std::string python = PythonWithPillow();
  if (python.empty()) GTEST_SKIP() << "Pillow is not installed (make test installs it)";
  const std::string dir = ScratchDir("fnt-cut-engines");
  // Glyph art: '.' transparent, letters colours.
  const char* kScript = R"(
from PIL import Image
colours = {'r': (200, 30, 30, 255), 'g': (30, 200, 30, 255), 'k': (0, 0, 0, 255), 'w': (250, 250, 250, 255)}
glyphs = [
    ["..r..", ".r.r.", "rrrrr", "r...r", "r...r", "kkkkk"],
    ["gg.", "g.g", "gg.", "g.g", "gg.", "..."],
    ["....", "....", "....", "....", "....", "...."],
    [".w", "wk", ".w", ".w", ".w", "kw"],
]
height = len(glyphs[0])
def pixel(ch):
    return colours.get(ch, (0, 0, 0, 0))
# LOVE: a separator column before, between and after the glyphs.
sep = (255, 255, 0, 255)
width = 1 + sum(len(g[0]) + 1 for g in glyphs)
love = Image.new('RGBA', (width, height), (0, 0, 0, 0))
x = 0
for g in [None] + glyphs:
    if g is not None:
        for r, row in enumerate(g):
            for c, ch in enumerate(row):
                love.putpixel((x + c, r), pixel(ch))
        x += len(g[0])
    for r in range(height):
        love.putpixel((x, r), sep)
    x += 1
love.save('love.png')
# SFont: the top row pink between the glyphs, two columns of gap.
pink = (255, 0, 255, 255)
width = 2 + sum(len(g[0]) + 2 for g in glyphs)
sfont = Image.new('RGBA', (width, height + 1), (0, 0, 0, 0))
x = 0
for g in [None] + glyphs:
    if g is not None:
        for r, row in enumerate(g):
            for c, ch in enumerate(row):
                sfont.putpixel((x + c, r + 1), pixel(ch))
        x += len(g[0])
    for c in range(2):
        sfont.putpixel((x + c, 0), pink)
    x += 2
sfont.save('sfont.png')
with open('glyphs.txt', 'w') as f:
    for g in glyphs:
        f.write(' '.join(g) + '\n')
)";
  WriteFile(dir + "/make.py", kScript);
  ASSERT_EQ(RunShell(dir, python + " make.py").status, 0);
  // The glyphs as drawn: rows of art, and the art's colours at 6 bits.
  std::vector<std::vector<std::string>> drawn;
  {
    std::string text = ReadFile(dir + "/glyphs.txt");
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      std::vector<std::string> rows;
      std::string line = text.substr(at, end - at);
      for (std::size_t p = 0; p <= line.size();) {
        const std::size_t sp = std::min(line.find(' ', p), line.size());
        rows.push_back(line.substr(p, sp - p));
        p = sp + 1;
      }
      drawn.push_back(rows);
      at = end + 1;
    }
  }
  const std::map<char, std::string> rgb6 = {
      {'r', "\x32\x07\x07"}, {'g', "\x07\x32\x07"}, {'k', std::string("\0\0\0", 3)}, {'w', "\x3e\x3e\x3e"}};
  for (const char* band : {"love:ABC\\u{44}", "sfont:AB\\x{43}D"}) {
    SCOPED_TRACE(band);
    const std::string picture = std::string(band).substr(0, 4) == "love" ? "love.png" : "sfont.png";
    const RunResult r = RunFnt(dir, {"cut", picture, "-o", "out.fnt", band});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = ReadFile(dir + "/out.fnt");
    const std::vector<std::string> slots = FileRecords(file);
    for (std::size_t g = 0; g < drawn.size(); ++g) {
      const std::string& rec = slots['A' + g];
      const std::vector<std::string>& art = drawn[g];
      ASSERT_EQ(static_cast<unsigned char>(rec[0]), art[0].size()) << g;
      ASSERT_EQ(static_cast<unsigned char>(rec[1]), art.size()) << g;
      for (std::size_t y = 0; y < art.size(); ++y)
        for (std::size_t x = 0; x < art[y].size(); ++x) {
          const unsigned char index = static_cast<unsigned char>(rec[2 + y * art[y].size() + x]);
          if (art[y][x] == '.') {
            EXPECT_EQ(index, 0) << g << " at " << x << "," << y;
            continue;
          }
          EXPECT_NE(index, 0) << g << " at " << x << "," << y;
          EXPECT_EQ(file.substr(3 + index * 3u, 3), rgb6.at(art[y][x])) << g << " at " << x << "," << y;
        }
    }
    // One glyph more than the sheet has: the glyphs found are listed.
    const RunResult more = RunFnt(dir, {"cut", picture, "-o", "out.fnt", std::string(band) + "E"});
    EXPECT_EQ(more.status, 1);
    EXPECT_NE(more.err.find("4 glyphs between"), std::string::npos) << more.err;
    EXPECT_NE(more.err.find("but 5 characters: x "), std::string::npos) << more.err;
  }
}

}  // namespace

namespace {

// The baseline cut finds (the row under the capitals' and digits' lowest
// ink) or is given: kept in the tail only where glyphs would not stand on
// their bottom row without it.
TEST(FntCut, BaselineFoundOrGivenIsKeptWhereGlyphsDoNotStandOnTheirBottom) {
  const TestFont f;
  // Rows 0 to 6: 'H' and '1' on row 4, 'g' and 'y' down to row 6, 'x'
  // on row 4 and a blank row 5 and 6 under everything in the second sheet.
  Sheet descenders(30, 7), flat(30, 7);
  descenders.Place(1, 0, {"#.#", "#.#", "###", "#.#", "#.#"});
  descenders.Place(6, 0, {".#", "##", ".#", ".#", ".#"});
  descenders.Place(10, 2, {"###", "#.#", "###", "..#", "###"});
  descenders.Place(15, 2, {"#.#", "#.#", "###", "..#", "##."});
  flat.Place(1, 0, {"#.#", "#.#", "###", "#.#", "#.#"});
  flat.Place(6, 2, {"#.#", ".#.", "#.#"});
  const struct Case {
    const char* what;
    const Sheet* sheet;
    std::vector<std::string> args;
    int baseline;  // in the tail; -1: no tail, the file as before
  } cases[] = {
      {"descenders", &descenders, {"0:7:H1gy"}, 5},
      {"descenders, given by hand", &descenders, {"--baseline", "6", "0:7:H1gy"}, 6},
      {"no descenders, blank rows below", &flat, {"0:7:Hx"}, -1},
      {"no capital or digit", &descenders, {"--gap", "1", "0:7:\\s\\sgy"}, -1},
      {"given, every glyph that high", &flat, {"--baseline", "7", "0:7:Hx"}, -1},
      {"given, a grid", &flat, {"--baseline", "4", "0,0:5x7:Hx"}, 4},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("fnt-cut-baseline");
    WriteFile(dir + "/sheet.pcx", c.sheet->Pcx(f));
    std::vector<std::string> args{"cut", "sheet.pcx", "-o", "out.fnt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunFnt(dir, args);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    const std::string file = ReadFile(dir + "/out.fnt");
    if (c.baseline < 0) {
      EXPECT_EQ(WithoutTail(file), file) << c.what;
      EXPECT_EQ(r.out.find("baseline"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(TailOf(file).baseline, c.baseline) << c.what;
      EXPECT_NE(r.out.find(", baseline " + std::to_string(c.baseline) + " rows below the glyphs' tops\n"),
                std::string::npos)
          << c.what << ": " << r.out;
    }
  }
}

}  // namespace

namespace {

// A set whose cut found a baseline: render and every export that places
// glyphs on a baseline put them on it, as with --baseline given.
TEST(FntCut, TheFoundBaselineIsWhereRenderAndTheExportsPlaceTheGlyphs) {
  const TestFont f;
  // 'H' and 'g' in a band of 7 rows, 'x' in one of 3, which without the
  // baseline would stand on its bottom row.
  Sheet s(30, 11);
  s.Place(1, 0, {"#.#", "#.#", "###", "#.#", "#.#"});
  s.Place(10, 2, {"###", "#.#", "###", "..#", "###"});
  s.Place(1, 8, {"#.#", ".#.", "#.#"});
  const std::string dir = ScratchDir("fnt-cut-baseline-used");
  WriteFile(dir + "/sheet.pcx", s.Pcx(f));
  ASSERT_EQ(RunFnt(dir, {"cut", "sheet.pcx", "-o", "font.fnt", "0:7:Hg", "8:3:x"}).status, 0);
  ASSERT_EQ(TailOf(ReadFile(dir + "/font.fnt")).baseline, 5);
  const auto made = [&dir](std::vector<std::string> args, const std::string& out) {
    const RunResult r = RunFnt(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadFile(dir + "/" + out);
  };
  const std::vector<std::string> as_given{"--ignore-tail", "--baseline", "5"};
  auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const std::vector<std::string> render{"render", "font.fnt", "Hgx", "-o", "r.png"};
  const std::string rendered = made(render, "r.png");
  EXPECT_EQ(rendered, made(with(render, as_given), "r.png"));
  EXPECT_NE(rendered, made(with(render, {"--ignore-tail"}), "r.png")) << "the baseline changes nothing";
  for (const fnt::Format& format : fnt::Formats()) {
    if (!fnt::TakesOption(format, fnt::Opt::kBaseline) || format.folder) continue;
    SCOPED_TRACE(format.name);
    const std::string out = std::string("out.") + format.extension;
    const std::vector<std::string> args{"export", "font.fnt", "--format", format.name, "-o", out};
    EXPECT_EQ(made(args, out), made(with(args, as_given), out));
  }
}

}  // namespace
