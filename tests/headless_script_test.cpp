// How the program takes its script and writes its files: scripts that cannot
// be read whole, scripts through a pipe, the frame a shot shows, shots that
// cannot be written whole, and recordings that would overwrite other files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/host/recorder.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/run.h"
#include "tests/support/screen_layout.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

TEST(HeadlessScript, ScriptsThatCannotBeReadWholeAreRefused) {
  const std::string dir = ScratchDir("script-unreadable");
  fs::create_directories(dir + "/folder");
  const struct {
    const char* path;
    const char* message;
  } cases[] = {
      {"folder", "glyphster: cannot read script folder: it is a folder\n"},
      {"missing", "glyphster: cannot read script missing: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunArgv(dir, {GLYPHSTER_BINARY, "--headless", "--script", c.path});
    EXPECT_EQ(r.status, 2) << c.path;
    EXPECT_EQ(r.err, c.message);
  }
}

// Standard input, a file or a pipe, is checked whole as well before anything
// runs, then run from where it began: the copy kept aside, or the place in
// the file; a byte-order mark may start any script.
TEST(HeadlessScript, ScriptsFromStandardInputAreCheckedThenRun) {
  const std::string dir = ScratchDir("script-pipe");
  const std::string script = "\xEF\xBB\xBFmouse 10 20\nwait 1\nshot s.png\nkey Esc\n";
  ASSERT_EQ(RunProgram(dir, script).status, 0);
  const std::string want = ReadShot(dir + "/s.png").pixels;
  const std::string program = std::string("'") + GLYPHSTER_BINARY + "' --headless --script -";
  const struct {
    std::string run;
    std::string before;  // what the shell reads of the file first
  } runs[] = {
      {"exec " + program + " < script.txt", ""},
      {"cat script.txt | " + program, ""},
      {"{ read -r line; exec " + program + "; } < script.txt", "not a script line\n"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.run);
    fs::remove(dir + "/s.png");
    WriteFile(dir + "/script.txt", r.before + script);
    RunResult got = RunArgv(dir, {"/bin/sh", "-c", r.run});
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_TRUE(ReadShot(dir + "/s.png").pixels == want) << "the shot differs";
    fs::remove(dir + "/s.png");
    WriteFile(dir + "/script.txt", r.before + "shot s.png\nkey Esc\nkey F11\n");
    got = RunArgv(dir, {"/bin/sh", "-c", r.run});
    EXPECT_EQ(got.status, 2);
    EXPECT_NE(got.err.find("-:3: unknown key 'F11'"), std::string::npos) << got.err;
    EXPECT_FALSE(fs::exists(dir + "/s.png"));
  }
}

// In the main loop a shot shows the frame of the last retrace, the box drawn,
// whatever lines come between: `wait 0`, comments and blank lines change
// nothing, and a key given COUNT times is the same as COUNT lines of it.
TEST(HeadlessScript, ShotShowsTheLastRetracesFrameWhateverLinesComeBetween) {
  const struct {
    const char* script;
    const char* same_as;
  } cases[] = {
      // The pass after a mouse line still has the box at its old place.
      {"mouse 10 20\nwait 0\nshot s.png\n", "mouse 10 20\nshot s.png\n"},
      {"mouse 10 20\nwait 1\nwait 0\nshot s.png\n", "mouse 10 20\nwait 1\nshot s.png\n"},
      {"mouse 10 20\nwait 1\nwait 0\n# a comment\n\nwait 0\nshot s.png\nshot s.png\n", "mouse 10 20\nwait 1\nshot s.png\n"},
      {"mouse 10 20\nwait 1\nkey Right 3\nwait 1\nshot s.png\n",
       "mouse 10 20\nwait 1\nkey Right\nkey Right\nkey Right\nwait 1\nshot s.png\n"},
  };
  const std::string dir = ScratchDir("script-frame");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_EQ(RunProgram(dir, std::string(c.same_as) + "key Esc\n").status, 0);
    const Shot want = ReadShot(dir + "/s.png");
    ASSERT_EQ(RunProgram(dir, std::string(c.script) + "key Esc\n").status, 0);
    EXPECT_TRUE(ReadShot(dir + "/s.png").pixels == want.pixels) << "the shot differs";
    // The box is on the picture area: outline pixels in colour 255.
    EXPECT_GT(std::count(want.pixels.begin(), want.pixels.begin() + layout::kPictureRows * 320, '\xff'), 30);
  }
}

// A shot that cannot be written whole (the file-size limit, as on a full
// disk, or a folder of its name) ends the program with status 1 and leaves
// no part of a picture: an earlier file of that name stays as it was.
TEST(HeadlessScript, ShotThatCannotBeWrittenWholeLeavesNoPartOfIt) {
  const struct {
    const char* name;
    long max_file_bytes;
    bool folder;
  } cases[] = {{"the file-size limit", 1000, false}, {"a folder", -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = ScratchDir("script-shot-fails");
    WriteFile(dir + "/script.txt", "shot old.png\nshot new.png\nkey Esc\n");
    if (c.folder)
      fs::create_directories(dir + "/old.png");
    else
      WriteFile(dir + "/old.png", "an earlier shot");
    const RunResult r =
        RunArgv(dir, {GLYPHSTER_BINARY, "--headless", "--script", "script.txt"}, {}, c.max_file_bytes);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("glyphster: script line 1: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    if (!c.folder) {
      EXPECT_EQ(ReadFile(dir + "/old.png"), "an earlier shot");
    }
    EXPECT_EQ(Listing(dir), (std::set<std::string>{".stderr", ".stdout", "old.png", "script.txt"}));
  }
}

// --record writes over no file but an earlier recording (or an empty file):
// a picture named by mistake is refused before the window opens.
// A shot never replaces what the run reads: the script, the file named on
// the command line, the UI font, a file F2 or F3 loaded, under any name (a
// link, a hard link). The line is refused with the script's FILE:LINE and
// status 2; the file is as it was.
TEST(HeadlessScript, ShotsNeverReplaceAnInputOfTheRun) {
  const std::string picture = EncodePcx(Pattern(40, 30, 7));
  const std::string font = SessionFont().FileBytes();
  const struct {
    const char* what;
    std::string before;   // script lines before the shot
    const char* shot;     // the shot's name
    const char* victim;   // the file it names
    std::vector<std::string> extra;
    bool from_stdin;
  } cases[] = {
      {"the script", "", "s.script", "s.script", {}, false},
      {"the script through a link", "", "link", "s.script", {}, false},
      {"the script as standard input", "", "s.script", "s.script", {}, true},
      {"the start file", "wait 1\n", "pic.pcx", "pic.pcx", {"pic.pcx"}, false},
      {"a hard link to the start file", "", "hard.pcx", "pic.pcx", {"pic.pcx"}, false},
      {"a picture F2 loaded", "key F2\ntype pic\nkey Enter\n", "pic.pcx", "pic.pcx", {}, false},
      {"a font F3 loaded", "key F3\ntype set\nkey Enter\n", "set.fnt", "set.fnt", {}, false},
      {"the UI font in the folder", "", "smalthin.fnt", "smalthin.fnt", {}, false},
  };
  for (const auto& c : cases) {
    const std::string dir = ScratchDir("shot-input");
    WriteFile(dir + "/pic.pcx", picture);
    WriteFile(dir + "/set.fnt", font);
    WriteFile(dir + "/smalthin.fnt", ReadFile(GLYPHSTER_UI_FONT_PATH));
    const std::string script = c.before + "shot " + c.shot + "\nkey Esc\n";
    WriteFile(dir + "/s.script", script);
    fs::create_symlink("s.script", dir + "/link");
    fs::create_hard_link(dir + "/pic.pcx", dir + "/hard.pcx");
    const std::string victim = ReadFile(dir + "/" + c.victim);
    std::vector<std::string> argv = {GLYPHSTER_BINARY, "--headless", "--script", c.from_stdin ? "-" : "s.script"};
    argv.insert(argv.end(), c.extra.begin(), c.extra.end());
    const RunResult r = c.from_stdin ? RunShell(dir, "exec \"$GLYPHSTER\" --headless --script - < s.script")
                                     : RunArgv(dir, argv);
    const int line = static_cast<int>(std::count(c.before.begin(), c.before.end(), '\n')) + 1;
    const std::string where = std::string("glyphster: ") + (c.from_stdin ? "-" : "s.script") + ":" +
                              std::to_string(line) + ": shot " + c.shot + " would replace ";
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.rfind(where, 0), 0u) << c.what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    EXPECT_TRUE(ReadFile(dir + "/" + c.victim) == victim) << c.what << ": the file changed";
  }
  // An earlier shot is no input: it is replaced as before.
  const std::string dir = ScratchDir("shot-over-shot");
  EXPECT_EQ(RunProgram(dir, "shot a.png\nshot a.png\nkey Esc\n").status, 0);
}

TEST(HeadlessScript, RecordingRefusesToOverwriteAnythingButARecording) {
  const std::string dir = ScratchDir("record-over");
  const std::string recording = std::string("# ") + host::kRecordingHeader + "\nkey Esc\n";
  WriteFile(dir + "/alphabet.pcx", "\x0a\x05\x01\x08 a picture");
  WriteFile(dir + "/notes.script", "# my notes\nkey Esc\n");
  WriteFile(dir + "/old.script", recording);
  WriteFile(dir + "/empty.script", "");
  fs::create_directories(dir + "/folder");
  const struct {
    const char* file;
    bool refused;
  } cases[] = {{"alphabet.pcx", true}, {"notes.script", true}, {"folder", true},
               {"old.script", false}, {"empty.script", false}, {"new.script", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = fs::is_regular_file(dir + "/" + c.file) ? ReadFile(dir + "/" + c.file) : "";
    // No display: a file that may be recorded to gets as far as the window.
    const RunResult r = RunArgv(dir, {GLYPHSTER_BINARY, "--record", c.file}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    if (c.refused) {
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, "glyphster: " + std::string(c.file) + " exists and is not a recording of glyphster; it is left as it is\n");
    } else {
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(r.err.find("recording"), std::string::npos) << r.err;
    }
    if (fs::is_regular_file(dir + "/" + c.file)) {
      EXPECT_EQ(ReadFile(dir + "/" + c.file), before);
    }
  }
}

}  // namespace
