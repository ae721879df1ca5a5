// The editor end to end: start-up, the box, the size keys, the ends of the
// program, run headless from scripts.
#include <gtest/gtest.h>

#include <filesystem>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "platform/machine/vga.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;
using namespace test_support::layout;

// The split-area rows of the size line as the program should print them.
std::string ExpectedSizeLine(const char* fx, int sx, const char* fy, int sy) {
  SetUpScreen(true);
  x_bgprintf(kSizeXTextX, kSizeRow, SplitScrnOffs, 255, 0, fx, sx);
  x_bgprintf(kSizeYTextX, kSizeRow, SplitScrnOffs, 255, 0, fy, sy);
  std::string frame(320 * 240, '\0');
  vga::scan_out(reinterpret_cast<std::uint8_t*>(frame.data()));
  return frame.substr(static_cast<std::size_t>(kSizeScreenRow) * 320, 5 * 320);
}

std::string SizeLine(const Shot& s) { return s.pixels.substr(static_cast<std::size_t>(kSizeScreenRow) * 320, 5 * 320); }

// The box's outline pixels found in a shot of an otherwise empty picture area.
struct Extent {
  int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
};
Extent BoxExtent(const Shot& s) {
  Extent e;
  for (int yy = 0; yy < kPictureRows; ++yy)
    for (int xx = 0; xx < 320; ++xx)
      if (s.at(xx, yy) == 255) {
        e.x0 = std::min(e.x0, xx), e.y0 = std::min(e.y0, yy);
        e.x1 = std::max(e.x1, xx), e.y1 = std::max(e.y1, yy);
      }
  return e;
}

TEST(EditorSession, StartupShowsSizeLineAndDottedBoxUnderMouse) {
  const std::string dir = ScratchDir("startup");
  const RunResult r = RunProgram(dir, "mouse 10 20\nwait 1\nshot start.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot s = ReadShot(dir + "/start.png");
  ASSERT_EQ(s.width, 320);
  ASSERT_EQ(s.height, 240);
  EXPECT_EQ(SizeLine(s), ExpectedSizeLine("BOX Xsize:%d", 16, "BOX Ysize:%d", 16));
  // Dotted box from (10, 20) to (27, 37).
  EXPECT_EQ(s.at(11, 20), 255);
  EXPECT_EQ(s.at(12, 20), 0);
  EXPECT_EQ(s.at(10, 21), 255);
  EXPECT_EQ(s.at(27, 20), 255);
  EXPECT_EQ(s.at(10, 37), 255);
  EXPECT_EQ(s.at(10, 20), 0);
  EXPECT_EQ(s.at(27, 37), 0);
  const Extent e = BoxExtent(s);
  EXPECT_EQ(e.x0, 10);
  EXPECT_EQ(e.x1, 27);
  EXPECT_EQ(e.y0, 20);
  EXPECT_EQ(e.y1, 37);
  // Colour 255 is white, colour 0 black.
  EXPECT_EQ(s.palette.substr(255 * 3), "\xff\xff\xff");
  EXPECT_EQ(s.palette.substr(0, 3), std::string(3, '\0'));
}

TEST(EditorSession, SizeKeysStopAtTheirLimits) {
  struct Case {
    const char* keys;
    int shown_x, shown_y;
  } cases[] = {
      {"key Right 48\n", 64, 16},
      {"key Right 60\n", 64, 16},
      {"key Left 20\n", 4, 16},
      {"key Up 20\n", 16, 4},
      {"key Down 60\n", 16, 64},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("limits");
    const RunResult r = RunProgram(dir, std::string("mouse 10 20\n") + c.keys + "wait 1\nshot s.png\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Shot s = ReadShot(dir + "/s.png");
    EXPECT_EQ(SizeLine(s), ExpectedSizeLine("BOX Xsize:%d  ", c.shown_x, "BOX Ysize:%d  ", c.shown_y)) << c.keys;
    const Extent e = BoxExtent(s);
    EXPECT_EQ(e.x1 - 10 + 1, c.shown_x + 2) << c.keys;
    EXPECT_EQ(e.y1 - 20, c.shown_y + 1) << c.keys;
  }
}

TEST(EditorSession, MouseWindowKeepsBoxAboveSplitAreaAndLeftOfLastColumn) {
  const std::string dir = ScratchDir("window");
  const RunResult r = RunProgram(dir,
                           "mouse 5000 5000\nwait 1\nshot far.png\n"
                           // Enlarging at the edge reaches past it until the mouse moves.
                           "key Right 10\nwait 1\nshot grown.png\n"
                           "mouse 5000 5000\nwait 1\nshot moved.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  Extent e = BoxExtent(ReadShot(dir + "/far.png"));
  EXPECT_EQ(e.x1, 318);
  EXPECT_EQ(e.y1, 201);
  // The grown box reaches past column 319; those pixels land on the next
  // row's first columns, as the page arithmetic puts them.
  const Shot grown = ReadShot(dir + "/grown.png");
  EXPECT_EQ(grown.at(303, 184), 255);
  EXPECT_EQ(grown.at(319, 184), 255);
  EXPECT_EQ(BoxExtent(grown).y0, 184);
  e = BoxExtent(ReadShot(dir + "/moved.png"));
  EXPECT_EQ(e.x0, 291);
  EXPECT_EQ(e.x1, 318);
}

TEST(EditorSession, CharactersWithCommandCodesRunTheSameCommands) {
  const std::string dir = ScratchDir("samecodes");
  const RunResult r = RunProgram(dir,
                           "mouse 30 30\nwait 1\nshot base.png\n"
                           "key Up\nwait 1\nshot up.png\nkey Down\n"
                           "type H\nwait 1\nshot H.png\nkey Down\n"
                           "type h\nwait 1\nshot h.png\n"
                           "key F6\nwait 1\nshot f6.png\nkey F6\n"
                           "type @\nwait 1\nshot at.png\n"
                           "type ;\nwait 2\nshot semicolon.png\n"
                           // The first Esc closes the help, the second ends the program.
                           "key Esc\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string base = ReadShot(dir + "/base.png").pixels;
  EXPECT_NE(ReadShot(dir + "/up.png").pixels, base);
  EXPECT_EQ(ReadShot(dir + "/H.png").pixels, ReadShot(dir + "/up.png").pixels);
  EXPECT_EQ(ReadShot(dir + "/h.png").pixels, base);
  EXPECT_NE(ReadShot(dir + "/f6.png").pixels, base);
  EXPECT_EQ(ReadShot(dir + "/at.png").pixels, ReadShot(dir + "/f6.png").pixels);
  EXPECT_EQ(ReadShot(dir + "/semicolon.png").at(90, 20), 255);  // the help panel's corner
}

TEST(EditorSession, FunctionKeyTakesTwoPassesAndEscEndsCleanly) {
  const std::string dir = ScratchDir("esc");
  RunResult r = RunProgram(dir, "key F6\nkey Esc\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(EditorSession, ScriptThatRunsOutEndsWithStatusThree) {
  const std::string dir = ScratchDir("runout");
  const RunResult r = RunProgram(dir, "key Right\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("script ended while waiting for a key"), std::string::npos) << r.err;
}

TEST(EditorSession, BadScriptsAreRefusedBeforeAnythingRuns) {
  const std::string kNotUtf8 = "type: not UTF-8 (a malformed or overlong sequence, or a surrogate)";
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"# fine\n\nfly 1 2\n", "script.txt:3: unknown command 'fly'"},
      {"key F11\n", "script.txt:1: unknown key 'F11'"},
      {"mouse 1\n", "script.txt:1: usage: mouse X Y"},
      {"byte 256\n", "script.txt:1: bad byte '256'"},
      {"wait -3\n", "script.txt:1: bad count '-3'"},
      {"key Esc\nbyte 0x1g\n", "script.txt:2: bad byte '0x1g'"},
      // A NUL byte anywhere, even where it would end the key's name.
      {std::string("shot a.png\nkey Esc\0\n", 21), "script.txt:2: a NUL byte"},
      {std::string("# \0\nkey Esc\n", 13), "script.txt:1: a NUL byte"},
      {"shot a.png\ntype \xC1\x81\n", "script.txt:2: " + kNotUtf8},  // 'A' in two bytes
      {"type \xE0\x80\xAF\n", "script.txt:1: " + kNotUtf8},            // '/' in three
      {"type a\xFF\n", "script.txt:1: " + kNotUtf8},
      {"type \xC3\n", "script.txt:1: " + kNotUtf8},
      {"type \xED\xA0\x80\n", "script.txt:1: " + kNotUtf8},  // U+D800
      {"type \xF4\x90\x80\x80\n", "script.txt:1: " + kNotUtf8},
      // A byte-order mark is taken at the start only.
      {"shot a.png\n\xEF\xBB\xBFkey Esc\n", "script.txt:2: unknown command '\xEF\xBB\xBFkey'"},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("badscript");
    const RunResult r = RunProgram(dir, c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, c.message + "\n") << c.script;
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.png")) << c.script;
  }
}

TEST(EditorSession, OptionsAndUsage) {
  const std::string dir = ScratchDir("options");
  RunResult r = RunProgram(dir, "", {"--bogus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown option '--bogus'"), std::string::npos);
  EXPECT_NE(r.err.find("usage: glyphster"), std::string::npos);
  r = RunProgram(dir, "", {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--headless"), std::string::npos);
}

TEST(EditorSession, MissingUiFontEndsWithOneLineAndStatusOne) {
  const std::string dir = ScratchDir("nofont");
  // A copy of the program with no font beside it.
  std::filesystem::copy_file(GLYPHSTER_BINARY, dir + "/glyphster");
  std::filesystem::create_directories(dir + "/work");
  const RunResult r = RunProgram(dir + "/work", "key Esc\n", {}, dir + "/glyphster");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("smalthin.fnt"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(EditorSession, UiFontInCurrentFolderComesFirst) {
  const std::string dir = ScratchDir("ownfont");
  // A font of height 0 is refused, which shows this one was read.
  std::string bad(4100, '\0');
  WriteFile(dir + "/smalthin.fnt", bad);
  const RunResult r = RunProgram(dir, "key Esc\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("height is 0"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// A batch job learns of a failed file command: the prompt keeps 8 of the
// 10 characters typed, F2 finds no "sheet_rg.pcx", says so on stderr at
// once, and the run, which goes on and ends with Esc, ends with status 4.
// A run that ends otherwise keeps its own status.
TEST(EditorSession, HeadlessRunTellsOfAFailedFileCommand) {
  const std::string dir = ScratchDir("batch-failure");
  WriteFile(dir + "/sheet_rgba.pcx", "not read");
  const std::string failing = "key F2\ntype sheet_rgba\nkey Enter\nkey Space\nwait 1\n";
  const std::string line = "glyphster: F2: sheet_rg.pcx: FILE NOT LOADED!!!!! Try without extension!\n";
  const struct {
    std::string script;
    int status;
  } cases[] = {
      {failing + "key F4\ntype y\ntype ok\nkey Enter\nkey Esc\n", 4},
      {failing, 3},
      {"key F4\ntype y\ntype ok\nkey Enter\nkey Esc\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = RunProgram(dir, c.script);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) EXPECT_EQ(r.err, "");
    else EXPECT_EQ(r.err.substr(0, line.size()), line);
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/ok.fnt"));
}

}  // namespace
