// What the README shows and tells: its screenshots are what their script
// makes the program show, its example picture cuts the same as PNG, and
// pictures saved as PNG (reduced by its command when they have too many
// colours) load with colour 0 as the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/run.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

const std::string kReadme = std::string(GLYPHSTER_SOURCE_DIR) + "/README.md";

TEST(Docs, ScreenshotsAreWhatTheirScriptShows) {
  const std::string dir = ScratchDir("docs_screens");
  fs::copy_file(std::string(GLYPHSTER_EXAMPLES_DIR) + "/alphabet.pcx", dir + "/alphabet.pcx");
  const RunResult r = RunProgram(dir, ReadFile(std::string(GLYPHSTER_SOURCE_DIR) + "/docs/screens.script"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string readme = ReadFile(kReadme);
  for (const std::string name : {"editor", "result", "viewer", "help"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(readme.find("(docs/" + name + ".png)"), std::string::npos) << "README does not show it";
    const Shot now = ReadShot(dir + "/" + name + ".png");
    const Shot doc = ReadShot(std::string(GLYPHSTER_SOURCE_DIR) + "/docs/" + name + ".png");
    ASSERT_EQ(doc.width, 2 * now.width);
    ASSERT_EQ(doc.height, 2 * now.height);
    int differ = 0;
    for (int y = 0; y < doc.height; ++y)
      for (int x = 0; x < doc.width; ++x)
        if (doc.palette.substr(3u * doc.at(x, y), 3) != now.palette.substr(3u * now.at(x / 2, y / 2), 3)) ++differ;
    EXPECT_EQ(differ, 0) << "docs/" << name << ".png is out of date: make screenshots";
  }
}

// The walk-through's example picture, saved as PNG too: cutting it with the
// demo's script gives the font file the PCX gives.
TEST(Docs, TheExamplePictureAsPngCutsAsThePcx) {
  std::string fonts[2];
  int i = 0;
  for (const std::string picture : {"alphabet.pcx", "alphabet.png"}) {
    const std::string dir = ScratchDir("docs_example_" + picture.substr(9));
    fs::copy_file(std::string(GLYPHSTER_EXAMPLES_DIR) + "/" + picture, dir + "/" + picture);
    const RunResult r = RunProgram(dir, ReadFile(std::string(GLYPHSTER_EXAMPLES_DIR) + "/cut-alphabet.script"));
    ASSERT_EQ(r.status, 0) << picture << ": " << r.err;
    fonts[i++] = ReadFile(dir + "/alphabet.fnt");
  }
  EXPECT_GT(fonts[0].size(), 1283u) << "no glyphs cut";
  EXPECT_EQ(fonts[0].size(), fonts[1].size());
  EXPECT_TRUE(fonts[0] == fonts[1]);
}

// A 64 x 24 picture as paint programs save it: ink in columns 4 to 9
// (black, on white only), 14 to 21 (red) and a blue disc round (34, 12) of
// radius 4, edges smoothed.
struct PngCase {
  const char* what;
  const char* draw;  // ImageMagick arguments that make glyphs.png
  bool black_ink;
};

const PngCase kPngCases[] = {
    {"drawn on transparency",
     "-size 64x24 xc:none -fill '#c02020' -draw 'rectangle 14,4 21,19' -fill '#2040c0' -draw 'circle 34,12 38,12'",
     false},
    {"drawn on white",
     "-size 64x24 xc:white -fill black -draw 'rectangle 4,4 9,19' -fill '#c02020' -draw 'rectangle 14,4 21,19' "
     "-fill '#2040c0' -draw 'circle 34,12 38,12'",
     true},
    // Too many colours for the editor: blends across the red rectangle and
    // across columns 42 to 61, then the README's command.
    {"of more than 255 colours, reduced",
     "-size 64x24 xc:none \\( -size 8x16 xc: -sparse-color bilinear '0,0 red 7,0 yellow 0,15 blue 7,15 lime' \\) "
     "-geometry +14+4 -composite \\( -size 20x16 xc: -sparse-color bilinear '0,0 navy 19,0 orange 0,15 pink 19,15 teal' "
     "\\) -geometry +42+4 -composite -fill '#2040c0' -draw 'circle 34,12 38,12' drawing.png && "
     "convert drawing.png +dither -colors 255",
     false},
};

TEST(Docs, PngPicturesLoadWithTheBackgroundColourZero) {
  const std::string readme = ReadFile(kReadme);
  EXPECT_NE(readme.find("convert drawing.png +dither -colors 255 glyphs.png"), std::string::npos)
      << "README does not give the command tested here";
  for (const PngCase& c : kPngCases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir("docs_png");
    ASSERT_EQ(RunShell(dir, std::string("convert ") + c.draw + " glyphs.png").status, 0);

    const RunResult r = RunProgram(dir, "mouse 200 150\nkey F2\ntype glyphs\nkey Enter\nwait 1\nshot s.png\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Shot s = ReadShot(dir + "/s.png");
    // The picture's edges and the gaps between the glyphs: background.
    for (int x = 0; x < 64; ++x) {
      EXPECT_EQ(s.at(x, 0), 0) << x;
      EXPECT_EQ(s.at(x, 23), 0) << x;
    }
    for (int y = 0; y < 24; ++y) {
      EXPECT_EQ(s.at(0, y), 0) << y;
      EXPECT_EQ(s.at(11, y), 0) << y;
      EXPECT_EQ(s.at(63, y), 0) << y;
    }
    // Ink: not 0, nor 255 (which the editor shows white), one colour each.
    const int red = s.at(17, 12), blue = s.at(34, 12);
    EXPECT_NE(red, 0);
    EXPECT_NE(blue, 0);
    EXPECT_NE(red, blue);
    EXPECT_NE(red, 255);
    EXPECT_NE(blue, 255);
    if (c.black_ink) {
      EXPECT_NE(s.at(6, 12), 0);
      EXPECT_NE(s.at(6, 12), red);
    }
  }
  // Before the reduction, the drawing itself is refused.
  const std::string dir = ScratchDir("docs_png");
  ASSERT_EQ(RunShell(dir, "convert " + std::string(kPngCases[2].draw) + " few.png").status, 0);
  const RunResult r = RunFnt(dir, {"cut", "drawing.png", "-o", "x.fnt", "4:16:AB"});
  EXPECT_NE(r.err.find("too many colours"), std::string::npos) << r.err;
}

// The settings a README command runs with in `dir`: a fresh account (no
// ~/.local/share/fonts yet) and the build's glyphster-fnt on the PATH, as
// the README says. setfont, which needs a console, is a stand-in that takes
// a PSF2 file only.
std::vector<std::string> CommandSettings(const std::string& dir) {
  fs::create_directories(dir + "/home");
  fs::create_directories(dir + "/bin");
  WriteFile(dir + "/bin/setfont", "#!/bin/sh\n[ \"$(head -c 4 \"$1\" | od -An -tx1 | tr -d ' ')\" = 72b54a86 ]\n");
  fs::permissions(dir + "/bin/setfont", fs::perms::owner_all);
  return {"PATH=" + dir + "/bin:" + fs::path(GLYPHSTER_FNT_BINARY).parent_path().string() + ":/usr/bin:/bin",
          "HOME=" + dir + "/home"};
}

// "Using the font": every command block runs as written, in a folder
// holding a font.fnt.
TEST(Docs, UsingTheFontCommandsRunAsWritten) {
  const std::string readme = ReadFile(kReadme);
  const std::size_t from = readme.find("\n## Using the font\n"), to = readme.find("\n## ", from + 1);
  ASSERT_NE(from, std::string::npos);
  const std::string section = readme.substr(from, to - from);
  std::vector<std::string> blocks;
  for (std::size_t at = section.find("\n```\n"); at != std::string::npos;) {
    const std::size_t end = section.find("\n```\n", at + 5);
    ASSERT_NE(end, std::string::npos);
    const std::string block = section.substr(at + 5, end - at - 4);
    if (block.rfind("glyphster-fnt ", 0) == 0 || block.rfind("mkdir ", 0) == 0) blocks.push_back(block);
    at = section.find("\n```\n", end + 5);
  }
  EXPECT_GE(blocks.size(), 5u) << "the section's commands were not found";
  const std::string dir = ScratchDir("docs_using");
  WriteFile(dir + "/font.fnt", SampleFont().FileBytes());
  const std::vector<std::string> settings = CommandSettings(dir);
  for (const std::string& block : blocks) {
    const RunResult r = RunShell(dir, "set -e\n" + block, settings);
    EXPECT_EQ(r.status, 0) << block << r.err;
  }
  EXPECT_TRUE(fs::is_regular_file(dir + "/home/.local/share/fonts/pixel.otb"));
}

// Every glyphster-fnt command the README shows before its figures, in code
// blocks and in the text, runs as written and in order in a folder holding
// the example pictures, as the README says; the whole alphabet cut is the
// file `make demo` writes, and its image font cuts back into it.
TEST(Docs, EveryGlyphsterFntCommandRunsOnTheExamplePictures) {
  const std::string readme = ReadFile(kReadme);
  const std::string text = readme.substr(0, readme.find("\n## Performance\n"));
  const std::string program = "glyphster-fnt ";
  // The usage lines name placeholders, not files.
  auto placeholder = [](const std::string& command) {
    for (const char* word : {"FONT.fnt", "OUT.fnt", "PICTURE", "COMMAND"})
      if (command.find(word) != std::string::npos) return true;
    return false;
  };
  std::vector<std::string> commands;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t fence = text.find("```", at), tick = text.find('`', at);
    if (tick == std::string::npos) break;
    if (fence == tick) {  // a code block: its lines, indentation dropped
      const std::size_t start = text.find('\n', fence) + 1, end = text.find("```", start);
      ASSERT_NE(end, std::string::npos);
      // A block with a command runs whole (a folder made first, say).
      std::string block;
      bool runs = false;
      for (std::size_t line = start; line < end;) {
        const std::size_t stop = std::min(text.find('\n', line), end);
        std::string l = text.substr(line, stop - line);
        l.erase(0, std::min(l.size(), l.find_first_not_of(' ')));
        runs = runs || (l.rfind(program, 0) == 0 && !placeholder(l));
        block += l + "\n";
        line = stop + 1;
      }
      if (runs) commands.push_back("set -e\n" + block);
      at = end + 3;
      continue;
    }
    const std::size_t close = text.find('`', tick + 1);
    if (close == std::string::npos) break;
    const std::string span = text.substr(tick + 1, close - tick - 1);
    // A command with arguments, not a mention of one (`glyphster-fnt cut`).
    if (span.rfind(program, 0) == 0 && std::count(span.begin(), span.end(), ' ') >= 2 && !placeholder(span))
      commands.push_back(span);
    at = close + 1;
  }
  EXPECT_GE(commands.size(), 12u) << "the README's commands were not found";

  const std::string dir = ScratchDir("docs_commands");
  for (const char* picture : {"alphabet.pcx", "alphabet.png", "alphabet-grid.png"})
    fs::copy_file(std::string(GLYPHSTER_EXAMPLES_DIR) + "/" + picture, dir + "/" + picture);
  const std::vector<std::string> settings = CommandSettings(dir);
  for (const std::string& command : commands) {
    const RunResult r = RunShell(dir, command, settings);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
  }

  const std::string demo = ScratchDir("docs_commands_demo");
  fs::copy_file(std::string(GLYPHSTER_EXAMPLES_DIR) + "/alphabet.pcx", demo + "/alphabet.pcx");
  ASSERT_EQ(RunProgram(demo, ReadFile(std::string(GLYPHSTER_EXAMPLES_DIR) + "/cut-alphabet.script")).status, 0);
  EXPECT_TRUE(ReadFile(dir + "/font.fnt") == ReadFile(demo + "/alphabet.fnt")) << "not the demo's alphabet.fnt";
  EXPECT_TRUE(ReadFile(dir + "/again.fnt") == ReadFile(dir + "/font.fnt")) << "the image font cut back differs";
}

}  // namespace
