// glyphster-fnt's inputs and outputs: every input read through the bounded
// reader (no waiting on a pipe, no reading a device or a huge file whole),
// no output ever written over an input, names as long as the folder takes,
// and the files of one export replaced together or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

std::string Picture() {
  std::string px(32 * 8, '\0');
  for (int x : {2, 3, 10}) px[static_cast<std::size_t>(3 * 32 + x)] = 7;
  return EncodePcx(PictureOf(32, 8, px, SampleFont().pal));
}

// A folder with font.fnt and sheet.pcx.
std::string Inputs(const std::string& name) {
  const std::string dir = ScratchDir(name);
  WriteFile(dir + "/font.fnt", SampleFont().FileBytes());
  WriteFile(dir + "/sheet.pcx", Picture());
  return dir;
}

std::vector<RunResult> RunAllFnt(const std::vector<std::string>& dirs, const std::vector<std::vector<std::string>>& args) {
  std::vector<Launch> runs;
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    Launch l;
    l.dir = dirs[i];
    l.argv = {GLYPHSTER_FNT_BINARY};
    l.argv.insert(l.argv.end(), args[i].begin(), args[i].end());
    l.keep_output_files = false;
    runs.push_back(std::move(l));
  }
  return RunAll(runs, 20);
}

TEST(FntFiles, InputsThatAreNoPlainFileOrTooLargeAreRefused) {
  using Maker = std::function<void(const std::string&)>;
  const struct {
    const char* what;
    Maker make;
    const char* font_says;     // read as a font file
    const char* picture_says;  // read as cut's picture
  } inputs[] = {
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "it is a folder", "it is a folder"},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "it is a pipe",
       "it is a pipe"},
      {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "it is a device",
       "it is a device"},
      // The longest font file is read and judged; a picture is refused unread.
      {"100 GB", [](const std::string& p) {
         WriteFile(p, "");
         fs::resize_file(p, std::uintmax_t{100} << 30);
       },
       "not a usable font file (not a FONT file)", "larger than 67108864 bytes"},
  };
  const struct {
    std::vector<std::string> args;
    bool picture;  // X stands for the picture
  } commands[] = {
      {{"info", "X"}, false},
      {{"export", "X", "--format", "bdf", "-o", "out.bdf"}, false},
      {{"cut", "sheet.pcx", "--into", "X", "-o", "out.fnt", "3:1:ab"}, false},
      {{"cut", "X", "-o", "out.fnt", "3:1:ab"}, true},
  };
  std::vector<std::string> dirs, says;
  std::vector<std::vector<std::string>> args;
  for (const auto& in : inputs)
    for (const auto& c : commands) {
      const std::string dir = Inputs("fnt_inputs_" + std::to_string(dirs.size()));
      in.make(dir + "/X");
      dirs.push_back(dir);
      args.push_back(c.args);
      says.push_back(c.picture ? in.picture_says : in.font_says);
    }
  const std::vector<RunResult> results = RunAllFnt(dirs, args);
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    SCOPED_TRACE(inputs[i / std::size(commands)].what + std::string(": ") + ::testing::PrintToString(args[i]));
    const RunResult& r = results[i];
    EXPECT_EQ(r.status, 1) << (r.status == test_support::kHung ? "hung" : r.err);
    EXPECT_EQ(r.err.rfind("glyphster-fnt: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(says[i]), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(Listing(dirs[i]), (std::set<std::string>{"X", "font.fnt", "sheet.pcx"}));
  }
}

TEST(FntFiles, NoOutputReplacesAnInput) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"cut's picture as -o", {"cut", "sheet.pcx", "-o", "sheet.pcx", "3:1:ab"}, "sheet.pcx is the picture being cut"},
      {"cut's picture through a link", {"cut", "sheet.pcx", "-o", "link.pcx", "3:1:ab"},
       "link.pcx is the picture being cut"},
      {"cut's picture as -o beside --into", {"cut", "sheet.pcx", "--into", "font.fnt", "-o", "sheet.pcx", "3:1:ab"},
       "sheet.pcx is the picture being cut"},
      {"the exported font", {"export", "font.fnt", "--format", "c", "-o", "font.fnt"},
       "font.fnt is the font file being exported"},
      {"the exported font through a hard link", {"export", "font.fnt", "--format", "psf", "-o", "hard.fnt"},
       "hard.fnt is the font file being exported"},
      {"the exported font as the BMFont page", {"export", "out_0.png", "--format", "bmfont", "-o", "out.fnt"},
       "out_0.png is the font file being exported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = Inputs("fnt_no_overwrite");
    fs::create_symlink("sheet.pcx", dir + "/link.pcx");
    fs::create_hard_link(dir + "/font.fnt", dir + "/hard.fnt");
    fs::copy_file(dir + "/font.fnt", dir + "/out_0.png");
    const RunResult r = RunFnt(dir, c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, std::string("glyphster-fnt: ") + c.says + "; write to another name\n");
    EXPECT_EQ(ReadFile(dir + "/sheet.pcx"), Picture());
    EXPECT_EQ(ReadFile(dir + "/font.fnt"), SampleFont().FileBytes());
    EXPECT_EQ(ReadFile(dir + "/out_0.png"), SampleFont().FileBytes());
    EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "font.fnt", "hard.fnt", "link.pcx",
                                                      "out_0.png", "sheet.pcx"}));
  }
  // Writing back into the --into file is what --into is for.
  const std::string dir = Inputs("fnt_into_itself");
  const RunResult r = RunFnt(dir, {"cut", "sheet.pcx", "--into", "font.fnt", "3:1:ab"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile(dir + "/font.fnt"), SampleFont().FileBytes());
}

// Every name the folder can hold can be written: the new file beside it has
// a short name of its own.
TEST(FntFiles, OutputsNamedAtTheLengthLimit) {
  const std::string dir = Inputs("fnt_long_output");
  for (std::size_t length : {246u, 250u, 255u}) {
    const std::string bdf = std::string(length - 4, 'b') + ".bdf";
    const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "bdf", "-o", bdf});
    EXPECT_EQ(r.status, 0) << length << ": " << r.err;
    EXPECT_EQ(ReadFile(dir + "/" + bdf).substr(0, 13), "STARTFONT 2.1") << length;
  }
  // The BMFont page's name is the longer of the two.
  const std::string descriptor = std::string(249, 'm') + ".fnt", page = std::string(249, 'm') + "_0.png";
  const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "bmfont", "-o", descriptor});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(page.size(), 255u);
  EXPECT_EQ(ReadFile(dir + "/" + page).substr(1, 3), "PNG");
  // No new file is left beside them.
  for (const std::string& name : Listing(dir))
    EXPECT_TRUE(name[0] != '.' || name == ".stderr" || name == ".stdout") << name;
}

// A BMFont export whose descriptor cannot be written leaves the old page as
// it was: the two are renamed into place only when both are whole.
TEST(FntFiles, AFailedBmfontExportKeepsTheOldPage) {
  const std::string dir = Inputs("fnt_bmfont_together");
  WriteFile(dir + "/out_0.png", "the old page");
  fs::create_directory(dir + "/out.fnt");
  const RunResult r = RunFnt(dir, {"export", "font.fnt", "--format", "bmfont", "-o", "out.fnt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write out.fnt"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir + "/out_0.png"), "the old page");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "font.fnt", "out.fnt", "out_0.png", "sheet.pcx"}));
}

}  // namespace
