// Font files: the format, the all-or-nothing reader, the writer that never
// destroys the file it replaces, and the F3 and F4 dialogues, in-process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"
#include "files/files.h"
#include "glyphs/glyphs.h"
#include "core/heap.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/vga.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/privilege.h"
#include "tests/support/prompt_host.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

std::string Rec(int sizex, int sizey, int seed) {
  std::string r{static_cast<char>(sizex), static_cast<char>(sizey)};
  for (int i = 0; i < sizex * sizey; ++i) r += static_cast<char>((seed + i * 7) % 256);
  return r;
}

// A set with glyphs of the sizes that matter: the largest, one with no
// rows, one with rows but no columns, pixels of colour 0 and 255.
std::vector<std::string> SampleRecords() {
  std::vector<std::string> recs(256, std::string(2, '\0'));
  recs[0] = Rec(3, 4, 0);
  recs[65] = Rec(6, 16, 1);
  recs[127] = Rec(127, 127, 2);
  recs[200] = Rec(1, 0, 3);
  recs[201] = std::string{'\0', '\5'};
  recs[255] = Rec(2, 2, 255);
  return recs;
}

std::string SamplePalette(int seed) {
  std::string pal(768, '\0');
  for (int i = 0; i < 768; ++i) pal[static_cast<std::size_t>(i)] = static_cast<char>((i * 5 + seed) % 64);
  pal[255 * 3] = 1, pal[255 * 3 + 1] = 2, pal[255 * 3 + 2] = 3;  // not white
  return pal;
}

TestFont FontOf(const std::string& pal, const std::vector<std::string>& recs) {
  TestFont f;
  std::copy(pal.begin(), pal.end(), f.pal.begin());
  std::copy(recs.begin(), recs.end(), f.records.begin());
  return f;
}
std::string FileOf(const std::string& pal, const std::vector<std::string>& recs) { return FontOf(pal, recs).FileBytes(); }


class FontFile : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpScreen();
    InitGlyphTable();
    std::memset(Pal, 0, sizeof Pal);
    old_cwd_ = fs::current_path();
    dir_ = ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    ReleaseGlyphTable();
  }
  void Fill(const std::vector<std::string>& recs, const std::string& pal) {
    for (int i = 0; i < 256; ++i) {
      const std::string& r = recs[static_cast<std::size_t>(i)];
      core::Sprite* s = static_cast<core::Sprite*>(core::heap_alloc(r.size()));
      std::memcpy(s, r.data(), r.size());
      SetGlyph(static_cast<std::uint8_t>(i), s);
    }
    std::memcpy(Pal, pal.data(), sizeof Pal);
  }
  std::vector<std::string> Table() const {
    std::vector<std::string> t;
    for (core::Sprite* s : Fonts)
      t.emplace_back(reinterpret_cast<const char*>(s), static_cast<std::size_t>(core::SpriteBytes(s)));
    return t;
  }
  std::string PalNow() const { return std::string(reinterpret_cast<const char*>(Pal), sizeof Pal); }
  std::string StatusLine() const { return PageBand(SplitScrnOffs, 0, 320, layout::kStatusRow, CharHeight); }

  fs::path old_cwd_;
  std::string dir_;
};

TEST_F(FontFile, EmptySetIs1283Bytes) {
  const std::vector<unsigned char> bytes = core::BuildFontFile(Pal, Fonts);
  const std::string expected = EmptyFontFile();
  EXPECT_EQ(bytes.size(), 1283u);
  EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == expected);
  ASSERT_TRUE(SaveFontFile("empty.fnt"));
  EXPECT_TRUE(ReadFile("empty.fnt") == expected);
}

TEST_F(FontFile, SaveAndLoadGiveBackEveryByte) {
  const std::vector<std::string> recs = SampleRecords();
  const std::string pal = SamplePalette(0);
  Fill(recs, pal);
  ASSERT_TRUE(SaveFontFile("set.fnt"));
  const std::string file = ReadFile("set.fnt");
  EXPECT_TRUE(file == FileOf(pal, recs));

  // Start afresh and load it back, with bytes behind the records (another
  // program's tail) that the editor keeps as they are.
  WriteFile("set.fnt", file + "junk");
  ReleaseGlyphTable();
  InitGlyphTable();
  std::memset(Pal, 0, sizeof Pal);
  const std::size_t live = core::heap_live_blocks();
  EXPECT_EQ(LoadFontFile("set.fnt"), nullptr);
  EXPECT_EQ(core::heap_live_blocks(), live);  // 256 replaced, nothing left over
  EXPECT_TRUE(Table() == recs);
  EXPECT_TRUE(PalNow() == pal);  // entry 255 as stored
  // The display shows the palette, colour 255 white.
  const std::string dac = Dac();
  EXPECT_TRUE(dac.substr(0, 255 * 3) == pal.substr(0, 255 * 3));
  EXPECT_EQ(dac.substr(255 * 3), "\x3f\x3f\x3f");

  // And saved again, the same file, those bytes included.
  ASSERT_TRUE(SaveFontFile("again.fnt"));
  EXPECT_TRUE(ReadFile("again.fnt") == file + "junk");
}

TEST_F(FontFile, BadFilesChangeNothing) {
  TestFont empty_set;
  empty_set.pal.fill(7);
  const std::string empty = empty_set.FileBytes();
  const TestFont good_set = FontOf(SamplePalette(9), SampleRecords());
  const std::string good = good_set.FileBytes();
  const std::size_t slot65_pixels = good_set.PixelAt(65, 0, 0);
  const std::size_t slot0_sizex = empty_set.RecordAt(0), slot255_sizey = empty_set.RecordAt(255) + 1;
  auto with = [](std::string f, std::size_t at, char c) {
    f[at] = c;
    return f;
  };
  const struct {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"empty file", "", "not a FONT file"},
      {"two bytes", "GS", "not a FONT file"},
      {"signature byte 0", with(empty, 0, 'X'), "not a FONT file"},
      {"signature byte 1", with(empty, 1, 's'), "not a FONT file"},
      {"signature byte 2", with(empty, 2, '\0'), "not a FONT file"},
      {"lower case", "gsx" + empty.substr(kSignatureBytes), "not a FONT file"},
      {"signature only", "GSX", "ends in the palette"},
      {"cut in the palette", empty.substr(0, kFirstRecordAt - 1), "ends in the palette"},
      {"palette, no records", empty.substr(0, kFirstRecordAt), "ends in a glyph's size"},
      {"cut in slot 0's sizes", empty.substr(0, slot0_sizex + 1), "ends in a glyph's size"},
      {"cut in slot 255's sizes", empty.substr(0, slot255_sizey), "ends in a glyph's size"},
      {"cut in slot 65's pixels", good.substr(0, slot65_pixels + 50), "ends in a glyph's pixels"},
      {"no pixels of slot 65", good.substr(0, slot65_pixels), "ends in a glyph's pixels"},
      {"last pixel missing", good.substr(0, good.size() - 1), "ends in a glyph's pixels"},
      {"sizex 128", with(empty, slot0_sizex, '\x80'), "glyph size over 127"},
      {"sizey 255 in slot 255", with(empty, slot255_sizey, '\xff'), "glyph size over 127"},
  };
  Fill(SampleRecords(), SamplePalette(3));
  SetVGAPaletteBlock(Pal, 0, 256);
  x_set_rgb(255, 255, 255, 255);
  const std::vector<std::string> table = Table();
  std::vector<core::Sprite*> records(Fonts, Fonts + 256);
  const std::string pal = PalNow(), dac = Dac();
  const std::size_t live = core::heap_live_blocks();
  for (const auto& c : cases) {
    WriteFile("bad.fnt", c.bytes);
    const char* why = LoadFontFile("bad.fnt");
    EXPECT_STREQ(why, c.why) << c.what;
    EXPECT_TRUE(Table() == table) << c.what;
    EXPECT_TRUE(std::vector<core::Sprite*>(Fonts, Fonts + 256) == records) << c.what;
    EXPECT_TRUE(PalNow() == pal) << c.what;
    EXPECT_TRUE(Dac() == dac) << c.what;
    EXPECT_EQ(core::heap_live_blocks(), live) << c.what;
    EXPECT_STREQ(core::CheckFontFile(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()), c.why)
        << c.what;
  }
  // The good file the cases were cut from loads.
  EXPECT_EQ(core::CheckFontFile(reinterpret_cast<const unsigned char*>(good.data()), good.size()), nullptr);
}

TEST_F(FontFile, ParsedFilesBuildBackToTheirOwnBytes) {
  // Files cut and changed at many places: whatever is accepted gives back
  // exactly the bytes it was read from, and whatever is refused keeps no
  // block. (Under the sanitizer build this also catches any read past the
  // end.)
  const std::string good = FileOf(SamplePalette(5), SampleRecords());
  std::mt19937 random(1234);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string f = good;
    if (round % 3 == 0) f.resize(random() % (good.size() + 1));
    if (round % 3 == 1) f += std::string(random() % 40, 'x');
    const int changes = static_cast<int>(random() % 3);
    for (int i = 0; i < changes && !f.empty(); ++i) f[random() % f.size()] = static_cast<char>(random() % 256);
    // Heap copies, so that a read past the end is a read past the block.
    std::vector<unsigned char> data(f.begin(), f.end());
    unsigned char pal[768];
    core::Sprite* records[256];
    const char* why = nullptr;
    const std::size_t live = core::heap_live_blocks();
    if (!core::ParseFontFile(data.data(), data.size(), pal, records, &why)) {
      EXPECT_NE(why, nullptr);
      EXPECT_EQ(core::heap_live_blocks(), live);
      continue;
    }
    ++accepted;
    const std::vector<unsigned char> built = core::BuildFontFile(pal, records);
    ASSERT_LE(built.size(), data.size());
    EXPECT_TRUE(std::equal(built.begin(), built.end(), data.begin())) << round;
    for (core::Sprite* r : records) core::heap_free(r);
  }
  EXPECT_GT(accepted, 100);
}

TEST_F(FontFile, SavingOverALongerFileReplacesAllOfIt) {
  WriteFile("font.fnt", std::string(20000, 'z'));
  ASSERT_TRUE(SaveFontFile("font.fnt"));
  EXPECT_TRUE(ReadFile("font.fnt") == EmptyFontFile());
  // No new file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(FontFile, SavingKeepsPermissionsAndReplacesWhatLinksPointTo) {
  Fill(SampleRecords(), SamplePalette(1));
  const std::string expected = FileOf(SamplePalette(1), SampleRecords());
  WriteFile("perm.fnt", "old");
  ASSERT_EQ(chmod("perm.fnt", 0640), 0);
  ASSERT_TRUE(SaveFontFile("perm.fnt"));
  struct stat st;
  ASSERT_EQ(stat("perm.fnt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(ReadFile("perm.fnt") == expected);

  fs::create_directories("sub");
  WriteFile("sub/real.fnt", "old");
  fs::create_symlink("sub/real.fnt", "link.fnt");
  fs::create_symlink("link.fnt", "chain.fnt");
  fs::create_symlink("sub/new.fnt", "dangling.fnt");
  ASSERT_TRUE(SaveFontFile("chain.fnt"));
  ASSERT_TRUE(SaveFontFile("dangling.fnt"));
  EXPECT_TRUE(fs::is_symlink("link.fnt"));
  EXPECT_TRUE(fs::is_symlink("chain.fnt"));
  EXPECT_TRUE(fs::is_symlink("dangling.fnt"));
  EXPECT_TRUE(ReadFile("sub/real.fnt") == expected);
  EXPECT_TRUE(ReadFile("sub/new.fnt") == expected);
  EXPECT_EQ(std::distance(fs::directory_iterator("sub"), fs::directory_iterator()), 2);
}

TEST_F(FontFile, FailedSaveLeavesTheOldFileAsItWas) {
  Fill(SampleRecords(), SamplePalette(1));
  const std::string old = "an old font file that must survive";
  // Root writes anywhere, so the saves below run as nobody, who must be able
  // to reach this folder.
  const std::string here = dir_;
  if (!RunUnprivileged([&] { return access(here.c_str(), X_OK) == 0; }))
    GTEST_SKIP() << "the unprivileged user cannot reach " << dir_;
  // A read-only folder.
  fs::create_directories("ro");
  WriteFile("ro/old.fnt", old);
  ASSERT_EQ(chmod("ro", 0555), 0);
  const std::string ro_name = dir_ + "/ro/old.fnt";
  EXPECT_FALSE(RunUnprivileged([&] { return SaveFontFile(ro_name.c_str()); }));
  EXPECT_TRUE(ReadFile(ro_name) == old);
  EXPECT_EQ(std::distance(fs::directory_iterator("ro"), fs::directory_iterator()), 1);
  chmod("ro", 0755);

  // A read-only file in a folder that may be written.
  fs::create_directories("rw");
  WriteFile("rw/locked.fnt", old);
  ASSERT_EQ(chmod("rw/locked.fnt", 0444), 0);
  ASSERT_EQ(chmod("rw", 0777), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const std::string locked = dir_ + "/rw/locked.fnt";
  EXPECT_FALSE(RunUnprivileged([&] { return SaveFontFile(locked.c_str()); }));
  EXPECT_TRUE(ReadFile(locked) == old);
  EXPECT_EQ(std::distance(fs::directory_iterator("rw"), fs::directory_iterator()), 1);
  // The same folder takes a new file, so it was the lock that refused.
  const std::string fresh = dir_ + "/rw/fresh.fnt";
  EXPECT_TRUE(RunUnprivileged([&] { return SaveFontFile(fresh.c_str()); }));

  // A name that is a folder.
  fs::create_directories("folder.fnt");
  EXPECT_FALSE(SaveFontFile("folder.fnt"));
  EXPECT_TRUE(fs::is_directory("folder.fnt"));
}

TEST_F(FontFile, DecliningWithNWritesNothingAndAsksNoName) {
  x_bgprintf(layout::kStatusX, layout::kStatusRow, SplitScrnOffs, 255, 0, "earlier status");
  const std::string status = StatusLine();
  PromptHost host({"YNqxn"});  // only lower-case y and n count
  SaveFontCommand();
  EXPECT_EQ(host.screens.size(), 1u);
  EXPECT_FALSE(host.overrun);
  EXPECT_EQ(machine::keyboard_pending(), 0u);
  EXPECT_TRUE(fs::is_empty("."));
  EXPECT_TRUE(StatusLine() == status);
  // The answer was drawn at (101, 40) on the prompt page, now hidden again.
  const std::string answer = PageBand(HiddenPageOffs, 0, 320, 40, CharHeight);
  TextBand("Save FONT set (Y/N)? ", 10, 40, 255, 0);
  x_printf(101, 40, HiddenPageOffs, 255, "n");
  EXPECT_TRUE(answer == PageBand(HiddenPageOffs, 0, 320, 40, CharHeight));
}

// The file is written under the name typed, or over the file of that name
// in other letter case, and the editor's reports say where (a host that
// offers the saved file needs the path) or that nothing was saved.
TEST_F(FontFile, SaveDialogueWritesTheNamedFileAndReportsWhere) {
  Fill(SampleRecords(), SamplePalette(2));
  WriteFile("font.fnt", std::string(9000, 'z'));
  WriteFile("BIG.FNT", "old");
  fs::create_directories("dir.fnt");
  const struct {
    const char* typed;
    const char* path;  // null: not saved
    const char* report;
  } cases[] = {
      {"font\r", "font.fnt", "saved F4 font.fnt font.fnt"},
      {"big\r", "BIG.FNT", "saved F4 big.fnt BIG.FNT"},
      {"dir\r", nullptr, "failed F4 dir.fnt: FILE NOT SAVED!!!!! Try without extension!"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> keys{"y", c.typed};
    if (!c.path) keys.push_back(" ");  // the key after the message
    PromptHost host(keys);
    SaveFontCommand();
    EXPECT_EQ(host.screens.size(), keys.size()) << c.typed;
    EXPECT_FALSE(host.overrun) << c.typed;
    EXPECT_EQ(host.reports, std::vector<std::string>{c.report}) << c.typed;
    if (c.path) {
      EXPECT_TRUE(ReadFile(c.path) == FileOf(SamplePalette(2), SampleRecords())) << c.typed;
      const std::string status = std::string("FONT File Saved to ") + filename + " ";
      EXPECT_TRUE(StatusLine() == TextBand(status.c_str(), layout::kStatusX, layout::kStatusRow, 255, 0)) << c.typed;
    }
  }
  EXPECT_EQ(Listing("."), (std::set<std::string>{"BIG.FNT", "dir.fnt", "font.fnt"}));
}

TEST_F(FontFile, LoadDialogue) {
  const std::string good = FileOf(SamplePalette(4), SampleRecords());
  WriteFile("good.fnt", good);
  WriteFile("BIG.FNT", good);  // DOS names ignore letter case
  WriteFile("short.fnt", good.substr(0, 2000));
  fs::create_directories("dir.fnt");  // opens for the test, not for reading
  const struct {
    const char* typed;
    const char* status;  // null: no load tried, the status line unchanged
    bool loads;
  } cases[] = {
      {"good\r", "FONT File Loaded from good.fnt        ", true},
      {"big\r", "FONT File Loaded from big.fnt        ", true},
      {"short\r", "FONT File short.fnt not loaded: ends in a glyph's pixels", false},
      {"dir\r", "FONT File dir.fnt not loaded: cannot be read", false},
      {"nosuch\r", nullptr, false},
  };
  for (const auto& c : cases) {
    ReleaseGlyphTable();
    InitGlyphTable();
    std::memset(Pal, 0, sizeof Pal);
    x_bgprintf(layout::kStatusX, layout::kStatusRow, SplitScrnOffs, 255, 0, "PCX file a-longer-name.pcx loaded and more");
    const std::string status = StatusLine();
    const std::uint16_t picture = VisiblePageOffs;
    std::vector<std::string> keys{c.typed};
    if (!c.status) keys.push_back(" ");  // the key after the message
    PromptHost host(keys);
    LoadFontCommand();
    EXPECT_FALSE(host.overrun) << c.typed;
    EXPECT_EQ(VisiblePageOffs, picture) << c.typed;
    if (c.status) {
      EXPECT_EQ(host.screens.size(), 1u) << c.typed;
      EXPECT_TRUE(StatusLine() == TextBand(c.status, layout::kStatusX, layout::kStatusRow, 255, 0)) << c.typed;
    } else {
      ASSERT_EQ(host.screens.size(), 2u) << c.typed;
      EXPECT_TRUE(Band(host.screens[1], 0, 320, 100, CharHeight) ==
                  TextBand("FILE NOT LOADED!!!!! Try without extension!", layout::kMessageX, layout::kMessageRow, 255, 0))
          << c.typed;
      EXPECT_TRUE(StatusLine() == status) << c.typed;
    }
    EXPECT_EQ(Table() == SampleRecords(), c.loads) << c.typed;
    EXPECT_EQ(PalNow() == SamplePalette(4), c.loads) << c.typed;
  }
}

}  // namespace
