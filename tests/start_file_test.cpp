// A file named on the command line: loaded at start-up as F2 or F3 loads it,
// whatever its path, or refused in one line before anything starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LIBRARY/XLIB/xtext.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

constexpr int kStatusRow = layout::kStatusScreenRow;


const char kShot[] = "wait 1\nshot s.png\nkey Esc\n";

struct Files {
  std::string pcx, png, font;
};
Files Sample() {
  // An RGB PNG on black: a frame of red round a blue square.
  std::vector<std::uint16_t> rgb;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool frame = x == 2 || x == 27 || y == 2 || y == 17, square = x >= 10 && x < 16 && y >= 6 && y < 12;
      for (int v : frame ? std::vector<int>{230, 30, 20} : square ? std::vector<int>{20, 40, 220} : std::vector<int>{0, 0, 0})
        rgb.push_back(static_cast<std::uint16_t>(v));
    }
  return {EncodePcx(Pattern(90, 50, 3)), WritePng(Spec(30, 20, 2, 8, rgb)),
          SampleFont().FileBytes()};
}

TEST(StartFile, PictureOrFontIsLoadedAsF2OrF3WouldFromAnyPath) {
  const Files f = Sample();
  // What F2 and F3 show for the files under short names.
  const std::string ref = ScratchDir("start-file-ref");
  WriteFile(ref + "/pic.pcx", f.pcx);
  WriteFile(ref + "/font.fnt", f.font);
  WriteFile(ref + "/png.png", f.png);
  ASSERT_EQ(RunProgram(ref, "key F2\ntype pic\nkey Enter\nwait 1\nshot f2.png\nkey Esc\n").status, 0);
  ASSERT_EQ(RunProgram(ref, "key F3\ntype font\nkey Enter\nwait 1\nshot f3.png\nkey Esc\n").status, 0);
  ASSERT_EQ(RunProgram(ref, "key F2\ntype png\nkey Enter\nwait 1\nshot f2png.png\nkey Esc\n").status, 0);
  const Shot f2 = ReadShot(ref + "/f2.png"), f2png = ReadShot(ref + "/f2png.png"), f3 = ReadShot(ref + "/f3.png");

  const std::string dir = ScratchDir("start-file");
  const std::string far = dir + "/a folder named at length/and another";
  fs::create_directories(far);
  WriteFile(far + "/pic.pcx", f.pcx);
  WriteFile(far + "/png.png", f.png);
  // A font file by its first bytes, whatever its name says.
  WriteFile(far + "/font.pcx", f.font);
  const struct {
    std::string arg;
    const Shot& same_as;
    std::string status;
  } cases[] = {
      {far + "/pic.pcx", f2, ""},
      {"a folder named at length/and another/pic.pcx", f2, ""},
      {"a folder named at length/and another/png.png", f2png, ""},
      {"a folder named at length/and another/font.pcx", f3, "FONT File Loaded from font.pcx        "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const RunResult r = RunProgram(dir, kShot, {c.arg});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Shot s = ReadShot(dir + "/s.png");
    if (c.status.empty()) {
      EXPECT_TRUE(s.pixels == c.same_as.pixels);
    } else {
      // F3 names its file as typed; the rest of the screen is the same.
      EXPECT_TRUE(StatusOf(s) == ExpectedStatus(c.status));
      EXPECT_TRUE(s.pixels.substr(0, kStatusRow * 320u) == c.same_as.pixels.substr(0, kStatusRow * 320u));
    }
    EXPECT_TRUE(s.palette == c.same_as.palette);
  }

  // A name longer than the status line loses its start behind "...", and
  // nothing below the line is touched.
  const std::string long_name = std::string(70, 'n') + "-the-end.pcx";
  WriteFile(dir + "/" + long_name, f.pcx);
  const RunResult r = RunProgram(dir, kShot, {long_name});
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot s = ReadShot(dir + "/s.png");
  EXPECT_TRUE(s.pixels.substr(0, kStatusRow * 320u) == f2.pixels.substr(0, kStatusRow * 320u));
  EXPECT_TRUE(s.pixels.substr((kStatusRow + CharHeight) * 320u) == f2.pixels.substr((kStatusRow + CharHeight) * 320u));
  bool shown = false;
  for (std::size_t cut = 1; cut < long_name.size() && !shown; ++cut)
    shown = StatusOf(s) == ExpectedStatus("PCX file ..." + long_name.substr(cut) + " loaded                  ");
  EXPECT_TRUE(shown);
}

// Refused before any window opens: with a display that cannot be opened the
// message is still the file's.
TEST(StartFile, UnloadableFileEndsTheProgramWithOneLine) {
  const Files f = Sample();
  const std::string dir = ScratchDir("start-file-bad");
  fs::create_directories(dir + "/folder.pcx");
  WriteFile(dir + "/text.pcx", "a text, no picture\n");
  WriteFile(dir + "/short.pcx", f.pcx.substr(0, 60));
  WriteFile(dir + "/huge.pcx", EncodePcx(Pattern(321, 4, 1)));
  WriteFile(dir + "/cut.fnt", f.font.substr(0, 500));
  WriteFile(dir + "/short.png", f.png.substr(0, 40));
  std::vector<std::uint16_t> many;
  for (int i = 0; i < 300; ++i)
    for (int v : {i % 256, i / 256, 9}) many.push_back(static_cast<std::uint16_t>(v));
  WriteFile(dir + "/many.png", WritePng(Spec(300, 1, 2, 8, many)));
  const struct {
    const char* file;
    const char* says;
  } cases[] = {
      {"missing.pcx", "FILE NOT LOADED: No such file or directory"},
      {"folder.pcx", "FILE NOT LOADED: it is a folder"},
      {"/dev/zero", "FILE NOT LOADED: it is a device"},
      {"text.pcx", "FILE NOT LOADED: not a picture (PCX, PNG) nor a FONT file"},
      {"short.pcx", "BAD PCX FILE: short header"},
      {"huge.pcx", "PICTURE TOO LARGE: 321 x 4, at most 320 x 240"},
      {"cut.fnt", "FONT File not loaded: ends in the palette"},
      {"short.png", "BAD PNG FILE: data end early"},
      {"many.png", "TOO MANY COLOURS: 299, at most 255 besides the background"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string line = std::string("glyphster: ") + c.file + ": " + c.says + "\n";
    const RunResult headless = RunProgram(dir, "key Esc\n", {c.file});
    EXPECT_EQ(headless.status, 1);
    EXPECT_EQ(headless.err, line);
    const RunResult window =
        RunArgv(dir, {GLYPHSTER_BINARY, c.file}, {"DISPLAY=:9999", "WAYLAND_DISPLAY=none", "SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(window.status, 1);
    EXPECT_EQ(window.err, line);
  }
  const RunResult two = RunProgram(dir, "key Esc\n", {"text.pcx", "cut.fnt"});
  EXPECT_EQ(two.status, 2);
  EXPECT_NE(two.err.find("one file at a time"), std::string::npos) << two.err;
}

// An empty name is no file (it started the editor as if none was named),
// and control codes or broken UTF-8 in a name reach the error line escaped,
// never the terminal.
TEST(StartFile, EmptyAndUnprintableNamesOnTheCommandLine) {
  const std::string dir = ScratchDir("start-names");
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string first_line;
  } cases[] = {
      {"an empty name", {""}, 2, "glyphster: an empty file name names no file"},
      {"an empty name after --", {"--", ""}, 2, "glyphster: an empty file name names no file"},
      {"an empty script name", {"--script", ""}, 2, "glyphster: --script needs a file"},
      {"an escape sequence", {"a\x1b[2Jb.pcx"}, 1, "glyphster: a\\x1b[2Jb.pcx: FILE NOT LOADED: No such file or directory"},
      {"broken UTF-8 and a line feed", {"\xff\nx"}, 1, "glyphster: \\xff\\x0ax: FILE NOT LOADED: No such file or directory"},
      {"an unknown option", {"--\x07"}, 2, "glyphster: unknown option '--\\x07'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {GLYPHSTER_BINARY, "--headless", "--script", "script.txt"};
    if (c.args.front() == "--script") argv = {GLYPHSTER_BINARY, "--headless"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    WriteFile(dir + "/script.txt", "key Esc\n");
    const RunResult r = RunArgv(dir, argv);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line) << c.what;
  }
}

}  // namespace

namespace {

// `make run` opens the editor in the example's folder with its picture
// loaded (the build itself is taken as made: -o build).
TEST(StartFile, MakeRunOpensTheExampleInItsFolder) {
  const std::string examples = GLYPHSTER_EXAMPLES_DIR;
  const std::string dir = ScratchDir("make-run");
  WriteFile(dir + "/script.txt", "wait 1\nshot make-run-check.png\nkey Esc\n");
  const std::string shot = examples + "/make-run-check.png";
  fs::remove(shot);
  const RunResult r = RunArgv(dir, {"/usr/bin/make", "-s", "-C", GLYPHSTER_SOURCE_DIR, "-o", "build", "run",
                                    "BUILD=" + fs::path(examples).parent_path().string(),
                                    "ARGS=--headless --script " + dir + "/script.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::exists(shot));
  const Shot s = ReadShot(shot);
  fs::remove(shot);
  EXPECT_TRUE(StatusOf(s) == ExpectedStatus("PCX file alphabet.pcx loaded                  "));
  int ink = 0;  // the alphabet's, in the picture area
  for (int y = 20; y < 100; ++y)
    for (int x = 0; x < 320; ++x) ink += s.at(x, y) != 0;
  EXPECT_GT(ink, 1000);
}

}  // namespace
