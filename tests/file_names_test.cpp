// Names typed at F2, F3 and F4 meet the file system as UTF-8: a typed é
// saves é.fnt and loads é.fnt and é.pcx, while the screen shows the typed
// codes. A name holding a code with no character (1 to 31, 127) is no file's
// name: refused as not loaded or not saved, and nothing is written.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/run.h"
#include "tests/support/screen_layout.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;

constexpr int kPageX = layout::kMessageX, kPageY = layout::kMessageRow;
constexpr int kStatusX = layout::kStatusX, kStatusY = layout::kStatusScreenRow;
constexpr const char* kEAcute = "\xC3\xA9";  // é in UTF-8, code 130 in code page 437

TEST(FileNames, TypedCodePage437BecomesUtf8AndControlCodesAreRefused) {
  const std::string e = kEAcute;
  const std::string shot = "wait 1\nshot shown.png\n";
  const struct {
    const char* what;
    std::vector<std::string> files;  // made before the run
    std::string script;
    std::string shown;  // the text of the shot, as drawn in code page 437
    int x, y;
    std::set<std::string> after;
    std::string refusal;  // the line a refused command writes on stderr; the run then ends with status 4
  } cases[] = {
      {"F4 saves é.fnt", {}, "key F4\ntype y\ntype " + e + "\nkey Enter\n" + shot, "FONT File Saved to \x82.fnt ",
       kStatusX, kStatusY, {e + ".fnt"}, ""},
      {"F3 loads é.fnt", {e + ".fnt"}, "key F3\ntype " + e + "\nkey Enter\n" + shot,
       "FONT File Loaded from \x82.fnt        ", kStatusX, kStatusY, {e + ".fnt"}, ""},
      {"F2 loads é.pcx", {e + ".pcx"}, "key F2\ntype " + e + "\nkey Enter\n" + shot,
       "PCX file \x82.pcx loaded                  ", kStatusX, kStatusY, {e + ".pcx"}, ""},
      {"F4 refuses code 1 (typed as ☺)", {}, "key F4\ntype y\ntype a☺\nkey Enter\n" + shot + "key Space\n",
       "FILE NOT SAVED!!!!! Try without extension!", kPageX, kPageY, {},
       "glyphster: F4: a☺.fnt: FILE NOT SAVED!!!!! Try without extension!\n"},
      {"F3 refuses code 1 though a file has that name", {"a\x01.fnt"}, "key F3\ntype a☺\nkey Enter\n" + shot + "key Space\n",
       "FILE NOT LOADED!!!!! Try without extension!", kPageX, kPageY, {"a\x01.fnt"},
       "glyphster: F3: a☺.fnt: FILE NOT LOADED!!!!! Try without extension!\n"},
      {"F2 refuses code 127 (typed as ⌂)", {"a\x7f.pcx"}, "key F2\ntype a⌂\nkey Enter\n" + shot + "key Space\n",
       "FILE NOT LOADED!!!!! Try without extension!", kPageX, kPageY, {"a\x7f.pcx"},
       "glyphster: F2: a⌂.pcx: FILE NOT LOADED!!!!! Try without extension!\n"},
  };
  std::vector<Session> jobs;
  for (const auto& c : cases) {
    const std::string dir = ScratchDir("file_names_" + std::to_string(jobs.size()));
    for (const std::string& f : c.files)
      WriteFile(dir + "/" + f, f.substr(f.size() - 4) == ".pcx" ? EncodePcx(Pattern(8, 4, 3))
                                                                 : SessionFont().FileBytes());
    WriteFile(dir + "/script.txt", c.script + "key Esc\n");
    jobs.push_back({dir, {}});
  }
  const std::vector<RunResult> results = RunSessions(jobs, 30);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(results[i].status, c.refusal.empty() ? 0 : 4) << results[i].err;
    EXPECT_TRUE(EndedCleanly(results[i], c.refusal)) << results[i].err;
    EXPECT_TRUE(ShotShows(ReadShot(jobs[i].dir + "/shown.png"), c.shown, c.x, c.y));
    std::set<std::string> want = c.after;
    want.insert({"script.txt", "shown.png"});
    EXPECT_EQ(Listing(jobs[i].dir), want);
  }
}

// A typed name is a path from the current folder, as the DOS prompt took
// it: `../x` saves, loads and imports in the folder above.
TEST(FileNames, TypedNamesWithAPathReachOtherFolders) {
  const std::string dir = ScratchDir("file_names_path");
  const std::string work = ScratchDir("file_names_path/work");
  WriteFile(dir + "/p.pcx", EncodePcx(Pattern(8, 4, 3)));
  WriteFile(work + "/script.txt",
            "key F4\ntype y\ntype ../x\nkey Enter\n"
            "key F3\ntype ../x\nkey Enter\nwait 1\nshot f3.png\n"
            "key F2\ntype ../p\nkey Enter\nwait 1\nshot f2.png\nkey Esc\n");
  const RunResult r = RunSession({work, {}});
  EXPECT_TRUE(EndedCleanly(r)) << r.err;
  EXPECT_EQ(ReadFile(dir + "/x.fnt").size(), 1283u);
  EXPECT_TRUE(ShotShows(ReadShot(work + "/f3.png"), "FONT File Loaded from ../x.fnt", kStatusX, kStatusY));
  EXPECT_TRUE(ShotShows(ReadShot(work + "/f2.png"), "PCX file ../p.pcx loaded", kStatusX, kStatusY));
}

}  // namespace
