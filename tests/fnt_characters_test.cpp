// glyphster-fnt cut of any character: code page 437 characters at their
// codes as always, others in free slots recorded in the tail, and
// --codepage numbering a whole set by any listed code page as glibc's iconv
// has it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/cp437.h"
#include "core/font_file.h"
#include "core/font_tail.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;

// A row of `cells` 4 x 4 cells, each with ink.
std::string Cells(int cells) {
  std::string px(static_cast<std::size_t>(cells * 4 * 4), '\0');
  for (int c = 0; c < cells; ++c) px[static_cast<std::size_t>(4 * cells + c * 4 + 1)] = 7;
  return EncodePcx(PictureOf(cells * 4, 4, px, TestFont().pal));
}

// The file's records and tail.
struct Cut {
  std::vector<std::string> records;
  core::FontTail tail;
};
Cut Read(const std::string& file) {
  const auto* data = reinterpret_cast<const unsigned char*>(file.data());
  EXPECT_EQ(core::CheckFontFile(data, file.size()), nullptr);
  const std::size_t end = core::FontRecordsEnd(data);
  const core::TailRead t = core::ReadFontTail(data + end, file.size() - end);
  EXPECT_NE(t.state, core::TailState::kDamaged) << t.why;
  return {FileRecords(file.substr(0, end)), t.tail};
}
bool Glyph(const Cut& c, int slot) { return c.records[static_cast<std::size_t>(slot)][0] != 0; }

// The byte of `cp` in the code page, by iconv; -1 when it has none.
int IconvByte(const char* page, char32_t cp) {
  iconv_t cd = iconv_open(page, "UTF-32LE");
  char in[4] = {static_cast<char>(cp), static_cast<char>(cp >> 8), static_cast<char>(cp >> 16), 0};
  char out[4];
  char *ip = in, *op = out;
  std::size_t il = 4, ol = sizeof out;
  const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  return r == static_cast<std::size_t>(-1) || ol != 3 ? -1 : static_cast<unsigned char>(out[0]);
}

TEST(FntCharacters, CharactersWithoutACp437CodeTakeFreeSlotsRecordedInTheTail) {
  const std::string dir = ScratchDir("fnt-chars-free");
  WriteFile(dir + "/cells.pcx", Cells(6));
  // 'A' and 'é' at their codes; À, ж, € in the lowest free slots, 1 being
  // taken by the set already and 2 needed by ☻ of this cut.
  TestFont old;
  old.SetRaw(1, 1, 1, "\x07");
  WriteFile(dir + "/old.fnt", old.FileBytes());
  RunResult r = RunFnt(dir, {"cut", "cells.pcx", "--into", "old.fnt", "-o", "a.fnt", "0,0:4x4:AÀжé€☻"});
  ASSERT_EQ(r.status, 0) << r.err;
  Cut a = Read(ReadFile(dir + "/a.fnt"));
  for (int slot : {1, 2, 3, 4, 5, int{'A'}, 0x82}) EXPECT_TRUE(Glyph(a, slot)) << slot;
  EXPECT_EQ(core::SlotCharacters(a.tail, 3), std::vector<char32_t>{0x00C0});
  EXPECT_EQ(core::SlotCharacters(a.tail, 4), std::vector<char32_t>{0x0436});
  EXPECT_EQ(core::SlotCharacters(a.tail, 5), std::vector<char32_t>{0x20AC});
  for (int slot : {1, 2, int{'A'}, 0x82}) EXPECT_FALSE(a.tail.chars[static_cast<std::size_t>(slot)]) << slot;

  // Into that set again: À replaces its glyph in slot 3, ł takes slot 6.
  r = RunFnt(dir, {"cut", "cells.pcx", "--into", "a.fnt", "-o", "b.fnt", "0,0:4x4:Àł"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Cut b = Read(ReadFile(dir + "/b.fnt"));
  EXPECT_EQ(core::SlotOf(b.tail, 0x00C0), 3);
  EXPECT_EQ(core::SlotOf(b.tail, 0x0142), 6);
  EXPECT_EQ(core::SlotOf(b.tail, 0x20AC), 5);

  // Code page 437 characters only: no tail, as always.
  r = RunFnt(dir, {"cut", "cells.pcx", "-o", "c.fnt", "0,0:4x4:Aé"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Read(ReadFile(dir + "/c.fnt")).tail.empty());
}

TEST(FntCharacters, CodepageNumbersTheSetAsIconvDoesForEveryListedPage) {
  const std::string dir = ScratchDir("fnt-chars-codepage");
  WriteFile(dir + "/cells.pcx", Cells(6));
  std::vector<const core::codepage::CodePage*> pages{&core::codepage::kCp437};
  for (std::size_t i = 0; i < core::codepage::kTableCount; ++i) pages.push_back(&core::codepage::kTables[i]);
  for (const core::codepage::CodePage* page : pages) {
    // Up to six of the page's characters from byte 0xC0 on, and 'A'.
    std::vector<char32_t> chars{'A'};
    for (int b = 0xC0; b < 256 && chars.size() < 6; ++b)
      if (char32_t cp = core::codepage::ToUnicode(*page, static_cast<std::uint8_t>(b))) chars.push_back(cp);
    std::string text;
    for (char32_t cp : chars) text += core::cp437::utf8(cp);
    const std::string out = std::string(page->name) + ".fnt";
    const RunResult r =
        RunFnt(dir, {"cut", "cells.pcx", "--codepage", page->name, "-o", out, "0,0:4x4:" + text});
    ASSERT_EQ(r.status, 0) << page->name << ": " << r.err;
    const Cut c = Read(ReadFile(dir + "/" + out));
    for (char32_t cp : chars) {
      const int slot = IconvByte(page->iconv, cp);
      ASSERT_GE(slot, 0) << page->name;
      EXPECT_TRUE(Glyph(c, slot)) << page->name << " U+" << std::hex << static_cast<unsigned>(cp);
      EXPECT_EQ(core::SlotOf(c.tail, cp), slot) << page->name << " U+" << std::hex << static_cast<unsigned>(cp);
    }
    // Every other slot stands for the page's character too.
    for (int b = 0x20; b < 256; ++b) {
      const char32_t want = core::codepage::ToUnicode(*page, static_cast<std::uint8_t>(b));
      const std::vector<char32_t> got = core::SlotCharacters(c.tail, b);
      EXPECT_EQ(got, want ? std::vector<char32_t>{want} : std::vector<char32_t>{}) << page->name << " byte " << b;
    }
    EXPECT_EQ(c.tail.empty(), page == &core::codepage::kCp437) << page->name;
  }
}

}  // namespace
