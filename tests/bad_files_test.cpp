// Names that stand for no picture or font file: a folder, a device, a pipe,
// a link loop, a file far too large, and files that change between the
// command's test open and its real one. Each is refused, the program goes
// on and nothing it holds is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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
namespace fs = std::filesystem;

// Where the messages are: on the command's own page, on the status line.
constexpr int kPageX = layout::kMessageX, kPageY = layout::kMessageRow;
constexpr int kStatusX = layout::kStatusX, kStatusY = layout::kStatusScreenRow;

constexpr const char* kNotLoaded = "FILE NOT LOADED!!!!! Try without extension!";
constexpr const char* kNotSaved = "FILE NOT SAVED!!!!! Try without extension!";

// A glyph cut before the bad command, and a save after it: the saved file
// shows what the program still held.
constexpr const char* kCut = "mouse 40 40\nkey F7\ntype a\nkey Enter\n";
constexpr const char* kSave = "key F4\ntype y\ntype out\nkey Enter\nkey Esc\n";
// The bad command's keys up to its name; it is shot once it has run.
std::string BadStep(const std::string& command, const std::string& name) {
  return command + "type " + name + "\nkey Enter\nwait 1\nshot bad.png\nkey Space\n";
}

const std::string& ReferenceSave() {
  static const std::string saved = [] {
    const std::string dir = ScratchDir("bad_files_reference_" + std::to_string(getpid()));
    WriteFile(dir + "/script.txt", std::string(kCut) + kSave);
    const RunResult r = RunSession({dir, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadFile(dir + "/out.fnt");
  }();
  return saved;
}

using Maker = std::function<void(const std::string& path)>;
void Folder(const std::string& p) { fs::create_directory(p); }
void Pipe(const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }
void LinkLoop(const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); }
Maker LinkTo(const char* target) {
  return [target](const std::string& p) { fs::create_symlink(target, p); };
}
void Huge(const std::string& p) {
  WriteFile(p, "");
  fs::resize_file(p, std::uintmax_t{100} << 30);  // sparse: takes no room
}

unsigned long Crc32(const std::string& bytes) {
  unsigned long c = 0xFFFFFFFFul;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320ul ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFul;
}

// A picture whose header claims 65535 x 32000 pixels (2 GB), in a 64 MiB
// file whose data could hold them.
void HugeHeader(const std::string& p) {
  std::string header = EncodePcx(Pattern(1, 1, 1)).substr(0, core::kPcxHeaderBytes);
  PutWord(header, kPcxXMaxAt, 65534);
  PutWord(header, kPcxYMaxAt, 31999);
  PutWord(header, kPcxBytesPerLineAt, 65535);
  WriteFile(p, header);
  fs::resize_file(p, std::uintmax_t{64} << 20);
}
// The same claim in a PNG's header, in a file of 64 MiB.
void HugePngHeader(const std::string& p) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xff\xff\0\0\x7d\0\x08\x03\0\0\0", 29);
  const unsigned long crc = Crc32(png.substr(12));
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>(crc >> shift & 0xFF));
  WriteFile(p, png);
  fs::resize_file(p, std::uintmax_t{64} << 20);
}
// A file with no write permission bit, which no user replaces, root neither.
void ReadOnly(const std::string& p) {
  WriteFile(p, "old");
  fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The line a headless run writes on stderr when the file command of
// `keys` ("key F2\n") is refused for x.EXT with the screen's `message`.
std::string RefusalLine(const std::string& keys, const std::string& ext, const std::string& message) {
  return "glyphster: " + keys.substr(4, 2) + ": x" + ext + ": " + message + "\n";
}

struct Case {
  const char* what;
  const char* command;  // the keys before the name
  const char* ext;
  Maker setup;
  std::string message;
  int x, y;
};

// Runs with far less memory than the pictures claim, less even than their
// files: refusing one must cost no more than its header.
constexpr long kMemoryLimit = 64L << 20;

TEST(BadFiles, NoPlainFileIsRefusedAndNothingIsLost) {
  const std::string bad_font = "FONT File x.fnt not loaded: cannot be read";
  const Case cases[] = {
      {"picture, a folder", "key F2\n", ".pcx", Folder, "BAD PCX FILE: cannot be opened", kPageX, kPageY},
      {"picture, a pipe", "key F2\n", ".pcx", Pipe, "BAD PCX FILE: cannot be opened", kPageX, kPageY},
      {"picture, /dev/zero", "key F2\n", ".pcx", LinkTo("/dev/zero"), "BAD PCX FILE: cannot be opened", kPageX, kPageY},
      {"picture, /dev/null", "key F2\n", ".pcx", LinkTo("/dev/null"), "BAD PCX FILE: cannot be opened", kPageX, kPageY},
      {"picture, a link loop", "key F2\n", ".pcx", LinkLoop, kNotLoaded, kPageX, kPageY},
      {"picture, 100 GB", "key F2\n", ".pcx", Huge, "BAD PCX FILE: file too large", kPageX, kPageY},
      {"picture, 65535 x 32000 in 64 MiB", "key F2\n", ".pcx", HugeHeader,
       "PICTURE TOO LARGE: 65535 x 32000, at most 320 x 240", kPageX, kPageY},
      {"PNG picture, 65535 x 32000 in 64 MiB", "key F2\n", ".png", HugePngHeader,
       "PICTURE TOO LARGE: 65535 x 32000, at most 32767 x 65535", kPageX, kPageY},
      {"font, a folder", "key F3\n", ".fnt", Folder, bad_font, kStatusX, kStatusY},
      {"font, a pipe", "key F3\n", ".fnt", Pipe, bad_font, kStatusX, kStatusY},
      {"font, /dev/zero", "key F3\n", ".fnt", LinkTo("/dev/zero"), bad_font, kStatusX, kStatusY},
      {"font, /dev/null", "key F3\n", ".fnt", LinkTo("/dev/null"), bad_font, kStatusX, kStatusY},
      {"font, a link loop", "key F3\n", ".fnt", LinkLoop, kNotLoaded, kPageX, kPageY},
      {"font, 100 GB", "key F3\n", ".fnt", Huge, "FONT File x.fnt not loaded: not a FONT file", kStatusX, kStatusY},
      {"save, a folder", "key F4\ntype y\n", ".fnt", Folder, kNotSaved, kPageX, kPageY},
      {"save, /dev/full", "key F4\ntype y\n", ".fnt", LinkTo("/dev/full"), kNotSaved, kPageX, kPageY},
      {"save, /dev/null", "key F4\ntype y\n", ".fnt", LinkTo("/dev/null"), kNotSaved, kPageX, kPageY},
      {"save, a link loop", "key F4\ntype y\n", ".fnt", LinkLoop, kNotSaved, kPageX, kPageY},
      {"save, a file of mode 0444", "key F4\ntype y\n", ".fnt", ReadOnly, kNotSaved, kPageX, kPageY},
  };
  std::vector<Session> jobs;
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("bad_files_" + std::to_string(jobs.size()));
    c.setup(dir + "/x" + c.ext);
    WriteFile(dir + "/script.txt", kCut + BadStep(c.command, "x") + kSave);
    jobs.push_back({dir, {}, {}, kMemoryLimit});
  }
  const std::vector<RunResult> results = RunSessions(jobs, 30);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Case& c = cases[i];
    const RunResult& r = results[i];
    // A refused file command ends the run with status 4, one line saying so.
    if (r.status != 4) {
      ADD_FAILURE() << c.what << ": status " << r.status << (r.status == kHung ? " (hung)" : "") << "\n" << r.err;
      continue;
    }
    EXPECT_TRUE(EndedCleanly(r, RefusalLine(c.command, c.ext, c.message))) << c.what << "\n" << r.err;
    EXPECT_TRUE(ShotShows(ReadShot(jobs[i].dir + "/bad.png"), c.message, c.x, c.y)) << c.what;
    EXPECT_TRUE(ReadFile(jobs[i].dir + "/out.fnt") == ReferenceSave()) << c.what;
    // Nothing was made beside the files of the run.
    std::set<std::string> made = Listing(jobs[i].dir);
    EXPECT_EQ(made, (std::set<std::string>{std::string("x") + c.ext, "script.txt", "bad.png", "out.fnt"})) << c.what;
    // A small file of its own is one that was not to be replaced.
    const std::string x = jobs[i].dir + "/x" + c.ext;
    if (fs::is_regular_file(fs::symlink_status(x)) && fs::file_size(x) < 16) {
      EXPECT_EQ(ReadFile(x), "old") << c.what;
    }
  }
}

// GLYPHSTER_CHANGE_ON_OPEN changes the named file just before the command's
// real open, after its test open found it there.
TEST(BadFiles, FileChangedAfterTheTestOpenIsRefusedAndNothingIsLost) {
  const std::string picture = EncodePcx(Pattern(40, 30, 1));
  const Picture other = Pattern(50, 20, 2);
  const std::string other_picture = EncodePcx(other);
  // A font file of empty slots but one, in a palette of its own.
  TestFont set;
  for (std::size_t i = 0; i < set.pal.size(); ++i) set.pal[i] = static_cast<unsigned char>(i % 64);
  set.SetRaw('b', 2, 1, "\x07\x08");
  const std::string font = set.FileBytes();
  set.pal[0] = 9;  // the red of colour 0
  const std::string other_font = set.FileBytes();

  const std::string bad_font = "FONT File x.fnt not loaded: cannot be read";
  struct Change {
    const char* what;
    Maker staged;  // null: the file is removed
  };
  const Change changes[] = {
      {"removed", nullptr}, {"a folder", Folder}, {"a pipe", Pipe},
      {"a link loop", LinkLoop}, {"a link to /dev/zero", LinkTo("/dev/zero")},
  };
  struct Run {
    std::string what, command, ext, message;
    int x, y;
  };
  std::vector<Run> runs;
  std::vector<Session> jobs;
  auto add = [&](const std::string& what, const char* command, const char* ext, const std::string& before,
                 const Maker& staged, const std::string& message, int x, int y) {
    const std::string dir = ScratchDir("bad_files_changed_" + std::to_string(jobs.size()));
    WriteFile(dir + "/x" + ext, before);
    std::vector<std::string> env{std::string("GLYPHSTER_CHANGE_ON_OPEN=x") + ext};
    if (staged) {
      staged(dir + "/staged");
      env.push_back("GLYPHSTER_CHANGE_TO=staged");
    }
    WriteFile(dir + "/script.txt", kCut + BadStep(command, "x") + kSave);
    jobs.push_back({dir, env});
    runs.push_back({what, command, ext, message, x, y});
  };
  for (const Change& ch : changes) {
    add(std::string("picture ") + ch.what, "key F2\n", ".pcx", picture, ch.staged, "BAD PCX FILE: cannot be opened",
        kPageX, kPageY);
    add(std::string("font ") + ch.what, "key F3\n", ".fnt", font, ch.staged, bad_font, kStatusX, kStatusY);
  }
  auto staged_file = [](const std::string& bytes) { return [bytes](const std::string& p) { WriteFile(p, bytes); }; };
  add("picture cut short", "key F2\n", ".pcx", picture, staged_file(picture.substr(0, 100)),
      "BAD PCX FILE: short header", kPageX, kPageY);
  add("font cut short", "key F3\n", ".fnt", font, staged_file(font.substr(0, 100)),
      "FONT File x.fnt not loaded: ends in the palette", kStatusX, kStatusY);
  // The new content is what is loaded, whole.
  const std::size_t first_good = jobs.size();
  add("picture replaced", "key F2\n", ".pcx", picture, staged_file(other_picture), "", 0, 0);
  add("font replaced", "key F3\n", ".fnt", font, staged_file(other_font), "FONT File Loaded from x.fnt", kStatusX,
      kStatusY);

  const std::vector<RunResult> results = RunSessions(jobs, 30);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Run& run = runs[i];
    const RunResult& r = results[i];
    const bool refused = i < first_good;
    if (r.status != (refused ? 4 : 0)) {
      ADD_FAILURE() << run.what << ": status " << r.status << (r.status == kHung ? " (hung)" : "") << "\n" << r.err;
      continue;
    }
    EXPECT_TRUE(EndedCleanly(r, refused ? RefusalLine(run.command, run.ext, run.message) : ""))
        << run.what << "\n" << r.err;
    const std::string saved = ReadFile(jobs[i].dir + "/out.fnt");
    if (i < first_good) {
      EXPECT_TRUE(ShotShows(ReadShot(jobs[i].dir + "/bad.png"), run.message, run.x, run.y)) << run.what;
      EXPECT_TRUE(saved == ReferenceSave()) << run.what;
    }
  }
  // The replacement picture's palette and the replacement font file.
  ASSERT_EQ(results[first_good].status, 0);
  ASSERT_EQ(results[first_good + 1].status, 0);
  std::string quartered;
  for (std::uint8_t v : other.palette) quartered += static_cast<char>(v / 4);
  EXPECT_EQ(ReadFile(jobs[first_good].dir + "/out.fnt").substr(kSignatureBytes, kPaletteBytes), quartered);
  EXPECT_TRUE(ShotShows(ReadShot(jobs[first_good + 1].dir + "/bad.png"), runs[first_good + 1].message + "        ",
                        kStatusX, kStatusY));
  EXPECT_TRUE(ReadFile(jobs[first_good + 1].dir + "/out.fnt") == other_font);
}

// The UI font is looked for in the current folder first: one there that
// cannot be used ends the program at start-up with one line, and a link
// loop counts as no file, so the font beside the program is taken.
TEST(BadFiles, UiFontThatCannotBeUsedEndsWithOneLine) {
  const std::string unusable = "glyphster: smalthin.fnt is not a usable UI font: ";
  const std::string no_file = unusable + "it cannot be read as a file\n";
  auto bytes = [](std::string b) { return [b](const std::string& p) { WriteFile(p, b); }; };
  const struct {
    const char* what;
    Maker make;
    int status;
    std::string lines;
  } cases[] = {
      {"a folder", Folder, 1, no_file},
      {"a pipe", Pipe, 1, no_file},
      {"/dev/zero", LinkTo("/dev/zero"), 1, no_file},
      {"/dev/null", LinkTo("/dev/null"), 1, no_file},
      {"a link loop", LinkLoop, 0, ""},
      {"3 bytes", bytes("\x08\x08\x08"), 1, unusable + "it is too short\n"},
      {"records of 18 bytes", bytes(std::string("\0\0\x11\0", 4)), 1,
       unusable + "its records are longer than 16 bytes\n"},
      {"a header only", bytes(std::string("\0\0\5\0", 4)), 1,
       unusable + "it is too short: 256 records of 6 bytes need 1540 bytes, it has 4\n"},
      {"one byte short of its records", bytes(std::string("\0\0\5\0", 4) + std::string(1535, '\x01')), 1,
       unusable + "it is too short: 256 records of 6 bytes need 1540 bytes, it has 1539\n"},
      {"fixed width, its records whole", bytes(std::string("\0\0\5\6", 4) + std::string(1280, '\x01')), 0, ""},
  };
  std::vector<Session> jobs;
  for (const auto& c : cases) {
    const std::string dir = ScratchDir("bad_ui_font_" + std::to_string(jobs.size()));
    c.make(dir + "/smalthin.fnt");
    WriteFile(dir + "/script.txt", "key Esc\n");
    jobs.push_back({dir, {}});
  }
  const std::vector<RunResult> results = RunSessions(jobs, 30);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ(results[i].status, cases[i].status) << cases[i].what << "\n" << results[i].err;
    EXPECT_TRUE(EndedCleanly(results[i], cases[i].lines)) << cases[i].what << "\n" << results[i].err;
  }
}

}  // namespace
