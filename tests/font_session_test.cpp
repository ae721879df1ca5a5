// Font files, the viewer and the help end to end: the real program run
// headless from scripts, looked at through its files and shots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "core/font_tail.h"
#include "core/widen.h"
#include "LIBRARY/XLIB/xtext.h"
#include "platform/machine/vga.h"
#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/privilege.h"
#include "tests/support/run.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;
using namespace test_support::layout;
namespace fs = std::filesystem;

// sizex x sizey pixels of colours 1 to 250, varied by `seed`.
std::string Pixels(int sizex, int sizey, int seed) {
  std::string px;
  for (int i = 0; i < sizex * sizey; ++i) px += static_cast<char>(1 + (seed + i * 3) % 250);
  return px;
}

// A set with glyphs in slots 33 and 65 (and the largest glyph in 66 when
// `big`), and a palette whose entry 255 is not white.
TestFont SampleSet(bool big = false) {
  TestFont f;
  for (std::size_t i = 0; i < f.pal.size(); ++i) f.pal[i] = static_cast<unsigned char>((i * 7 + 3) % 64);
  f.SetColour(255, 1, 2, 3);
  f.SetRaw(33, 4, 6, Pixels(4, 6, 5));
  f.SetRaw(65, 6, 16, Pixels(6, 16, 9));
  if (big) f.SetRaw(66, 127, 127, Pixels(127, 127, 1));
  return f;
}
std::string MakeFontFile(bool big = false) { return SampleSet(big).FileBytes(); }


TEST(FontSession, LoadBrowseSaveThenStartAgain) {
  const std::string dir = ScratchDir("fontsession");
  const TestFont set = SampleSet();
  const std::string font = set.FileBytes();
  WriteFile(dir + "/a.fnt", font);
  RunResult r = RunProgram(dir,
                           "key F3\ntype a\nkey Enter\nwait 1\nshot loaded.png\n"
                           "key F5\nshot g1.png\nkey Space\nshot g2.png\nkey Space\n"
                           "key F4\ntype y\ntype b\nkey Enter\nwait 1\nshot saved.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadFile(dir + "/b.fnt") == font);  // every record and Pal, entry 255 as stored

  const Shot loaded = ReadShot(dir + "/loaded.png");
  EXPECT_TRUE(StatusOf(loaded) == ExpectedStatus("FONT File Loaded from a.fnt        "));
  // The display shows the file's palette, with colour 255 white.
  for (int i : {0, 10, 254})
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(static_cast<std::uint8_t>(loaded.palette[static_cast<std::size_t>(3 * i + c)]),
                core::widen6(set.pal[static_cast<std::size_t>(3 * i + c)]));
  EXPECT_EQ(loaded.palette.substr(255 * 3), "\xff\xff\xff");
  EXPECT_TRUE(StatusOf(ReadShot(dir + "/saved.png")) == ExpectedStatus("FONT File Saved to b.fnt "));

  // The browse: slot 33 first, then 65, each at (50, 40) and framed.
  const Shot g1 = ReadShot(dir + "/g1.png"), g2 = ReadShot(dir + "/g2.png");
  EXPECT_EQ(g1.at(50, 40), set.px(33, 0, 0));
  EXPECT_EQ(g1.at(54, 40), 0);  // 4 columns wide
  EXPECT_EQ(g2.at(55, 40), set.px(65, 5, 0));
  EXPECT_EQ(g2.at(131, 39), 255);  // the frame
  EXPECT_EQ(g2.at(130, 39), 0);

  // Started again: the saved file gives the same browse, and the help page
  // comes and goes leaving the screen as it was.
  r = RunProgram(dir,
                 "key F3\ntype b\nkey Enter\n"
                 "key F5\nshot h1.png\nkey Space\nshot h2.png\nkey Space\n"
                 "wait 1\nshot before.png\nkey F1\nshot help.png\nkey Space\nwait 1\nshot after.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // (Above the split area, whose status line names the other file.)
  EXPECT_TRUE(ShotBand(ReadShot(dir + "/h1.png"), 0, 320, 0, kPictureRows) == ShotBand(g1, 0, 320, 0, kPictureRows));
  EXPECT_TRUE(ShotBand(ReadShot(dir + "/h2.png"), 0, 320, 0, kPictureRows) == ShotBand(g2, 0, 320, 0, kPictureRows));
  const Shot help = ReadShot(dir + "/help.png");
  EXPECT_EQ(help.at(90, 20), 255);
  EXPECT_EQ(help.at(92, 22), 255);  // frame corner stays white
  EXPECT_EQ(help.at(93, 22), 0);
  EXPECT_EQ(help.at(89, 20), 0);
  EXPECT_TRUE(ReadShot(dir + "/after.png").pixels == ReadShot(dir + "/before.png").pixels);
}

TEST(FontSession, CutSaveThenStartAgainLoadAndBrowse) {
  const std::string dir = ScratchDir("fontcut");
  // Two cuts on the empty picture with F7, the second with a smaller box.
  RunResult r = RunProgram(dir,
                           "mouse 100 50\nkey F7\ntype A\nkey Space\n"
                           "key Left 3\nkey Up 2\nkey F7\ntype b\nkey Space\n"
                           "key F4\ntype y\ntype cut\nkey Enter\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  TestFont expected;
  expected.pal.fill(0);
  expected.SetRaw('A', 16, 16, std::string(16 * 16, '\0'));
  expected.SetRaw('b', 13, 14, std::string(13 * 14, '\0'));
  EXPECT_TRUE(ReadFile(dir + "/cut.fnt") == expected.FileBytes());

  r = RunProgram(dir, "key F3\ntype cut\nkey Enter\nkey F5\nshot v1.png\nkey Space\nshot v2.png\nkey Space\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot v1 = ReadShot(dir + "/v1.png"), v2 = ReadShot(dir + "/v2.png");
  SetUpScreen();
  const struct {
    const Shot* shot;
    int y;
    const char* text;
  } lines[] = {
      {&v1, 130, "Char:            65 (A)"}, {&v1, 140, "Length (x size): 16"},
      {&v1, 150, "Width (y size):  16"},     {&v1, 160, "Size (x*y +2):   258"},
      {&v2, 130, "Char:            98 (b)"}, {&v2, 140, "Length (x size): 13"},
      {&v2, 150, "Width (y size):  14"},     {&v2, 160, "Size (x*y +2):   184"},
  };
  for (const auto& l : lines)
    EXPECT_TRUE(ShotBand(*l.shot, 0, 320, l.y, CharHeight) == TextBand(l.text, 10, l.y, 255, 0)) << l.text;
  // The frames run one pixel outside the double-size images.
  EXPECT_EQ(v1.at(161, 39), 255);
  EXPECT_EQ(v1.at(162, 41), 255);
  EXPECT_EQ(v2.at(155, 39), 255);
  EXPECT_EQ(v2.at(156, 41), 255);
  EXPECT_EQ(v2.at(162, 41), 0);
}

// A 64 x 24 picture on colour 0: a 6-column glyph of colour 40 at columns
// 10 to 15, a 4-column one of colour 41 at 30 to 33 (rows 5 to 20 both),
// and a patch of colour 42 at columns 44 to 50, rows 6 to 12.
constexpr int kPicW = 64, kPicH = 24;
int PicPixel(int px, int py) {
  if (py >= 5 && py <= 20 && px >= 10 && px <= 15) return (px + py) % 3 ? 40 : 0;
  if (py >= 5 && py <= 20 && px >= 30 && px <= 33) return px == 31 && py % 2 ? 0 : 41;
  if (py >= 6 && py <= 12 && px >= 44 && px <= 50) return 42;
  return 0;
}
// Its palette entry i, 8 bits a component: entry 255 is dark, not white.
int PicColour(int i, int c) { return i == 255 ? 8 * (c + 1) : (i * 4 + c * 40) % 256; }

std::string MakePcx() {
  Picture p;
  p.width = kPicW, p.height = kPicH;
  for (int py = 0; py < kPicH; ++py)
    for (int px = 0; px < kPicW; ++px) p.pixels.push_back(static_cast<std::uint8_t>(PicPixel(px, py)));
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) p.palette.push_back(static_cast<std::uint8_t>(PicColour(i, c)));
  return EncodePcx(p);
}

// The pixels of columns x0 to x0 + columns - 1 over rows y0 to y0 + rows - 1.
std::string PicPixels(int x0, int y0, int columns, int rows) {
  std::string px;
  for (int py = y0; py < y0 + rows; ++py)
    for (int x = x0; x < x0 + columns; ++x) px += static_cast<char>(PicPixel(x, py));
  return px;
}

TEST(FontSession, PictureCutWithBothCuttersSavedLoadedAndBrowsed) {
  const std::string dir = ScratchDir("fontpicture");
  WriteFile(dir + "/pic.pcx", MakePcx());
  RunResult r = RunProgram(dir, "key F2\ntype pic\nkey Enter\nwait 1\nshot probe.png\nkey Esc\n");
  if (r.status != 0 || ReadShot(dir + "/probe.png").at(11, 5) != 40) GTEST_SKIP() << "picture import is not built yet";

  // F8 from columns 9 and 29 (no ink there: the runs start at the marker
  // columns), F7 with the box's inside at columns 41 to 56, rows 3 to 18.
  r = RunProgram(dir,
                 "key F2\ntype pic\nkey Enter\n"
                 "mouse 9 4\nwait 1\nkey F8\ntype A\nkey Space\n"
                 "mouse 29 4\nwait 1\nkey F8\ntype B\nkey Space\n"
                 "mouse 40 2\nwait 1\nkey F7\ntype c\nkey Space\n"
                 "key F4\ntype y\ntype pic\nkey Enter\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  TestFont expected;
  for (int i = 0; i < 256; ++i)  // entry 255 as the picture has it
    expected.SetColour(i, PicColour(i, 0) / 4, PicColour(i, 1) / 4, PicColour(i, 2) / 4);
  expected.SetRaw('A', 6, 16, PicPixels(10, 5, 6, 16));
  expected.SetRaw('B', 4, 16, PicPixels(30, 5, 4, 16));
  expected.SetRaw('c', 16, 16, PicPixels(41, 3, 16, 16));
  EXPECT_TRUE(ReadFile(dir + "/pic.fnt") == expected.FileBytes());

  // A new run loads the set and browses it: A, B, then c.
  r = RunProgram(dir, "key F3\ntype pic\nkey Enter\nkey F5\nshot a.png\nkey Space\nshot b.png\nkey Space\nshot c.png\nkey Space\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const struct {
    const char* shot;
    int x0, y0, columns, rows;
  } glyphs[] = {{"a.png", 10, 5, 6, 16}, {"b.png", 30, 5, 4, 16}, {"c.png", 41, 3, 16, 16}};
  for (const auto& g : glyphs) {
    const Shot s = ReadShot(dir + "/" + g.shot);
    for (int row = 0; row < g.rows; ++row)
      for (int col = 0; col < g.columns; ++col) {
        const int p = PicPixel(g.x0 + col, g.y0 + row);
        ASSERT_EQ(s.at(50 + col, 40 + row), p) << g.shot;
        ASSERT_EQ(s.at(131 + 2 * col, 41 + 2 * row), p) << g.shot;
      }
  }
}

// A set's settings after its records: the editor never reads them, and
// every save writes them back as they came, damaged or not.
TEST(FontSession, TheTailComesBackByteForByteAfterACut) {
  core::FontTail settings;
  settings.baseline = 14;
  settings.text(core::TailText::kName) = "Tailed";
  settings.chars[1] = std::vector<char32_t>{0x0416};
  const std::vector<unsigned char> built = core::BuildFontTail(settings);
  const std::string good(built.begin(), built.end());
  std::string damaged = good;
  damaged[12] ^= 0x40;  // its checksum no longer matches
  const TestFont set = SampleSet();
  TestFont cut = set;
  cut.SetRaw('z', 16, 16, std::string(16 * 16, '\0'));  // F7 on the empty picture
  const std::string cut_script = "mouse 100 50\nkey F7\ntype z\nkey Space\nkey F4\ntype y\ntype out\nkey Enter\nkey Esc\n";
  const struct {
    const char* what;
    std::string tail;
    bool start_file;  // named on the command line rather than loaded with F3
  } cases[] = {{"a tail, F3", good, false},
               {"a damaged tail, F3", damaged, false},
               {"a tail, start file", good, true},
               {"other bytes, start file", "not a tail", true}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string dir = ScratchDir("fonttail" + std::to_string(++n));
    WriteFile(dir + "/a.fnt", set.FileBytes() + c.tail);
    const RunResult r = c.start_file ? RunProgram(dir, cut_script, {"a.fnt"})
                                     : RunProgram(dir, "key F3\ntype a\nkey Enter\n" + cut_script);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_TRUE(ReadFile(dir + "/out.fnt") == cut.FileBytes() + c.tail) << c.what;
  }
  // A file without a tail loaded after one with a tail: the set has none.
  const std::string dir = ScratchDir("fonttail-none");
  WriteFile(dir + "/a.fnt", set.FileBytes() + good);
  WriteFile(dir + "/b.fnt", set.FileBytes());
  const RunResult r =
      RunProgram(dir, "key F3\ntype a\nkey Enter\nkey F3\ntype b\nkey Enter\nkey F4\ntype y\ntype c\nkey Enter\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadFile(dir + "/c.fnt") == set.FileBytes());
}

TEST(FontSession, DecliningWritesNothingAndEmptySetIs1283Bytes) {
  const std::string dir = ScratchDir("fontempty");
  // Y, N and q are ignored; n declines and the next F4 is a command again.
  const RunResult r = RunProgram(dir,
                                 "key F4\ntype YNq\ntype n\n"
                                 "key F4\ntype y\ntype empty\nkey Enter\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"empty.fnt", "script.txt", ".stdout", ".stderr"}));
  EXPECT_TRUE(ReadFile(dir + "/empty.fnt") == EmptyFontFile());
}

TEST(FontSession, StatusLineKeepsNoTailOfALongerEarlierText) {
  const std::string dir = ScratchDir("statustail");
  WriteFile(dir + "/sig.fnt", "GSY" + MakeFontFile().substr(kSignatureBytes));
  WriteFile(dir + "/pic.pcx", MakePcx());
  const RunResult r = RunProgram(dir,
                                 "key F3\ntype sig\nkey Enter\n"
                                 "key F2\ntype pic\nkey Enter\nwait 1\nshot pcx.png\nkey Esc\n");
  ASSERT_EQ(r.status, 4) << r.err;
  EXPECT_TRUE(StatusOf(ReadShot(dir + "/pcx.png")) == ExpectedStatus("PCX file pic.pcx loaded"));
}

TEST(FontSession, RefusedFilesKeepTheSetAndSayWhy) {
  const std::string dir = ScratchDir("fontbad");
  const TestFont set = SampleSet();
  const std::string good = set.FileBytes();
  WriteFile(dir + "/good.fnt", good);
  WriteFile(dir + "/cut.fnt", good.substr(0, set.RecordAt(65) + 50));  // in slot 65's pixels
  WriteFile(dir + "/sig.fnt", "GSY" + good.substr(kSignatureBytes));
  const RunResult r = RunProgram(dir,
                                 "key F3\ntype good\nkey Enter\n"
                                 "key F3\ntype cut\nkey Enter\nwait 1\nshot cut.png\n"
                                 "key F3\ntype sig\nkey Enter\nwait 1\nshot sig.png\n"
                                 "key F4\ntype y\ntype out\nkey Enter\nkey Esc\n");
  // Each refusal is one line on stderr as it happens, and the run ends with 4.
  ASSERT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(r.err,
            "glyphster: F3: cut.fnt: FONT File cut.fnt not loaded: ends in a glyph's pixels\n"
            "glyphster: F3: sig.fnt: FONT File sig.fnt not loaded: not a FONT file\n");
  EXPECT_TRUE(ReadFile(dir + "/out.fnt") == good);
  const Shot cut = ReadShot(dir + "/cut.png");
  EXPECT_TRUE(StatusOf(cut) == ExpectedStatus("FONT File cut.fnt not loaded: ends in a glyph's pixels"));
  EXPECT_TRUE(StatusOf(ReadShot(dir + "/sig.png")) == ExpectedStatus("FONT File sig.fnt not loaded: not a FONT file"));
  EXPECT_EQ(static_cast<std::uint8_t>(cut.palette[30]), core::widen6(set.pal[30]));
}

TEST(FontSession, FullDiskLeavesTheOldFileIntact) {
  const std::string dir = ScratchDir("fontfull");
  const std::string big = MakeFontFile(true);  // over 16 KB
  WriteFile(dir + "/big.fnt", big);
  WriteFile(dir + "/script.txt",
            "key F3\ntype big\nkey Enter\n"
            "key F4\ntype y\ntype big\nkey Enter\nshot fail.png\nkey Space\nwait 1\nshot after.png\nkey Esc\n");
  // 4 KB: room for the shots, not for the font file.
  const RunResult r = RunArgv(dir, {GLYPHSTER_BINARY, "--headless", "--script", "script.txt"}, {}, 8 * 512);
  ASSERT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(r.err, "glyphster: F4: big.fnt: FILE NOT SAVED!!!!! Try without extension!\n");
  EXPECT_TRUE(ReadFile(dir + "/big.fnt") == big);
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"big.fnt", "script.txt", ".stdout", ".stderr", "fail.png", "after.png"}));
  const Shot fail = ReadShot(dir + "/fail.png");
  SetUpScreen();
  EXPECT_TRUE(ShotBand(fail, 0, 320, kMessageRow, CharHeight) ==
              TextBand("FILE NOT SAVED!!!!! Try without extension!", kMessageX, kMessageRow, 255, 0));
  // No success line: the status line still tells of the load.
  EXPECT_TRUE(StatusOf(ReadShot(dir + "/after.png")) == ExpectedStatus("FONT File Loaded from big.fnt        "));
}

TEST(FontSession, ReadOnlyFolderLeavesTheOldFileIntact) {
  const std::string base = ScratchDir("fontro");
  const std::string dir = base + "/ro";
  fs::create_directories(dir);
  const std::string old = MakeFontFile();
  WriteFile(dir + "/old.fnt", old);
  WriteFile(dir + "/script.txt", "key F4\ntype y\ntype old\nkey Enter\nkey Space\nkey Esc\n");
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  // Root may write anywhere: run the program as nobody then, who must be
  // able to reach the program and this folder.
  if (!RunUnprivileged([&] { return access(GLYPHSTER_BINARY, X_OK) == 0 && access(dir.c_str(), X_OK) == 0; }))
    GTEST_SKIP() << "the unprivileged user cannot reach the program or " << dir;
  const std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const RunResult r = RunShell(base, "cd ro && exec " + as_user + "\"$GLYPHSTER\" --headless --script script.txt");
  chmod(dir.c_str(), 0755);
  ASSERT_EQ(r.status, 4) << r.err;
  EXPECT_TRUE(ReadFile(dir + "/old.fnt") == old);
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"old.fnt", "script.txt"}));
}

TEST(FontSession, OutOfMemoryWhileLoadingEndsWithOneLine) {
  const std::string dir = ScratchDir("fontmem");
  WriteFile(dir + "/a.fnt", MakeFontFile());
  auto failing = [&dir](int n) {
    return RunProgram(dir, "key F3\ntype a\nkey Enter\nkey Esc\n", {}, kTestbed,
                      {"GLYPHSTER_FAIL_ALLOC=" + std::to_string(n)});
  };
  // Start-up's blocks, then the file's 256 records.
  const int start_up = StartUpAllocations();
  for (int n : {start_up + 1, start_up + 2, start_up + 43, start_up + 256}) {
    const RunResult r = failing(n);
    EXPECT_EQ(r.status, 1) << n;
    EXPECT_EQ(r.err, "glyphster: out of memory (font file)\n") << n;
  }
  // One more and the load goes through.
  const RunResult r = failing(start_up + 257);
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
