// The glyph table's records, the manual cutter (F7) and the automatic width
// cutter (F8), driven in-process on the emulated display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "editor/editor.h"
#include "glyphs/glyphs.h"
#include "core/heap.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"
#include "platform/machine/retrace.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"

namespace {

using namespace test_support;
using namespace test_support::layout;


std::uint8_t At(const std::string& page, int col, int row) {
  return static_cast<std::uint8_t>(page[static_cast<std::size_t>(row * 320 + col)]);
}

// A glyph colour that is never 0 or 15 and differs from pixel to pixel, so
// that a copy from the wrong place shows.
int Pattern(int col, int row) { return 16 + (col + 3 * row) % 200; }

void Fill(int x0, int x1, int y0, int y1, int colour, std::uint16_t page) {
  for (int row = y0; row <= y1; ++row)
    for (int col = x0; col <= x1; ++col) x_put_pix(col, row, page, colour < 0 ? Pattern(col, row) : colour);
}

// The record a cut of columns x0..x1, rows y0..y1 of `picture` must make.
std::string RecordOf(const std::string& picture, int x0, int y0, int x1, int y1) {
  std::string r;
  // A record is a width byte, a height byte and the pixels row by row: columns 101 to 106, rows 51
  // to 66 give 6, 16 and 96 pixels, 98 bytes in all.
  r += static_cast<char>(x1 - x0 + 1);
  r += static_cast<char>(y1 - y0 + 1);
  for (int row = y0; row <= y1; ++row)
    for (int col = x0; col <= x1; ++col) r += static_cast<char>(At(picture, col, row));
  return r;
}

// Copies the bytes out of the slot, so a record taken before a cut can still be compared after the
// cut has replaced it.
std::string Record(std::uint8_t ch) {
  const core::Sprite* s = Fonts[ch];
  return std::string(reinterpret_cast<const char*>(s), static_cast<std::size_t>(core::SpriteBytes(s)));
}

// The result screen the cutters should leave on the hidden page: the picture
// area black, the prompt with the typed character, then the copied pixels.
std::string ExpectedResult(const std::string& picture, int x0, int y0, int x1, int y1, std::uint8_t ch) {
  // The hidden page serves as scratch and is put back at the end. Callers pass both this result
  // and the page itself to one EXPECT_EQ, whose arguments may be evaluated in either order.
  const std::string saved = Page(HiddenPageOffs);
  x_rect_fill(0, 0, 320, kPictureRows, HiddenPageOffs, 0);
  x_bgprintf(kLetterPromptX, kLetterPromptRow, HiddenPageOffs, 255, 0, "Enter Letter: ");
  x_bgprintf(kLetterTypedX, kLetterPromptRow, HiddenPageOffs, 255, 0, "%c  ", ch);
  for (int row = y0; row <= y1; ++row)
    for (int col = x0; col <= x1; ++col) x_put_pix(col, row, HiddenPageOffs, At(picture, col, row));
  const std::string expected = Page(HiddenPageOffs).substr(0, kPictureRows * 320);
  for (int row = 0; row < 240; ++row)
    for (int col = 0; col < 320; ++col) x_put_pix(col, row, HiddenPageOffs, At(saved, col, row));
  return expected;
}


// Each test starts with a fresh glyph table and a box whose interior is columns 101 to 116, rows
// 51 to 66. Tests may change the box globals, as SetUp sets them again.
class Cutters : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpScreen();
    InitGlyphTable();
    // Counted after the table is built, so the figure includes its records; a cut that replaces
    // one must leave it unchanged.
    live_ = core::heap_live_blocks();
    x = 100, y = 50, RecLength = 18, RecWidth = 17;
  }
  void TearDown() override {
    ReleaseGlyphTable();
    machine::keyboard_clear();
  }
  void ClearPages() {
    x_rect_fill(0, 0, 320, 240, VisiblePageOffs, 0);
    x_rect_fill(0, 0, 320, 240, HiddenPageOffs, 0);
  }
  std::size_t live_ = 0;
};

// Box at x 100, y 50, RecLength 18, RecWidth 17: probed rows 50 to 66,
// captured rows 51 to 66, outline columns 100 and 117.
TEST_F(Cutters, WidthCutterFindsTheInkRun) {
  struct Ink {
    int x0, x1, y0, y1, colour;  // colour -1: the pattern
  };
  // kCut stores a record and shows it, kNothing returns without a page flip, kRefused shows a
  // message and stores nothing. The fields first and last matter for kCut only.
  enum Outcome { kCut, kNothing, kRefused };
  // A run is cut if it starts at column 100 or 101. Ink from 103 is ignored, unless column 101
  // holds a marker of colour 15, which lets the run start at 103. Row 50 is probed but not
  // captured, so ink at (107, 50) widens the record by a column of zeros, while ink in row 67
  // changes nothing. The widest record is 127 columns: 101 to 227 fits, 101 to 228 does not.
  struct Case {
    const char* what;
    std::int16_t box_x;
    std::vector<Ink> ink;
    Outcome outcome;
    int first, last;
  } cases[] = {
      {"ink in 101 to 106", 100, {{101, 106, 51, 66, -1}}, kCut, 101, 106},
      {"empty box", 100, {}, kNothing, 0, 0},
      {"glyph starting at 103", 100, {{103, 108, 51, 66, -1}}, kNothing, 0, 0},
      {"glyph starting on the outline column", 100, {{100, 104, 55, 60, -1}}, kCut, 100, 104},
      {"one column wide", 100, {{101, 101, 51, 66, -1}}, kCut, 101, 101},
      {"wider than the box", 100, {{101, 130, 51, 66, -1}}, kCut, 101, 130},
      {"to the right edge", 290, {{291, 319, 51, 66, -1}}, kCut, 291, 319},
      {"two glyphs touching", 100, {{101, 105, 51, 58, -1}, {106, 110, 59, 66, -1}}, kCut, 101, 110},
      {"ink only in the top outline row", 100, {{101, 106, 51, 66, -1}, {107, 107, 50, 50, 9}}, kCut, 101, 107},
      {"ink only in the bottom outline row", 100, {{101, 106, 51, 66, -1}, {107, 107, 67, 67, 9}}, kCut, 101, 106},
      {"marker of colour 15, ink at 100", 100, {{101, 101, 50, 66, 15}, {100, 100, 60, 60, 9}}, kCut, 100, 100},
      {"marker of colour 15, ink further right", 100, {{101, 101, 50, 66, 15}, {103, 105, 51, 66, -1}}, kCut, 103,
       105},
      {"marker of colour 15, no ink at all", 100, {{101, 101, 50, 66, 15}}, kNothing, 0, 0},
      {"127 columns", 100, {{101, 227, 51, 66, -1}}, kCut, 101, 227},
      {"128 columns", 100, {{101, 228, 51, 66, -1}}, kRefused, 0, 0},
      {"background not colour 0", 100, {{0, 319, 0, 201, 3}}, kRefused, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPages();
    for (const Ink& i : c.ink) Fill(i.x0, i.x1, i.y0, i.y1, i.colour, VisiblePageOffs);
    x = c.box_x;
    const std::string picture = Page(VisiblePageOffs);
    const std::string old_record = Record('A');
    const std::uint16_t picture_page = VisiblePageOffs;
    const std::uint64_t retraces = machine::retrace_count();
    // Two keys are queued, and the number left tells which path was taken: a cut reads both, for
    // the prompt and for closing the result screen; a refusal reads one; an empty box reads none.
    machine::keyboard_push('A');
    machine::keyboard_push('B');

    AutoWidthCutter();

    EXPECT_EQ(Page(VisiblePageOffs), picture) << "the picture is restored";
    EXPECT_EQ(VisiblePageOffs, picture_page);
    EXPECT_EQ(core::heap_live_blocks(), live_);
    switch (c.outcome) {
      case kCut:
        EXPECT_EQ(Record('A'), RecordOf(picture, c.first, 51, c.last, 66));
        EXPECT_EQ(machine::keyboard_pending(), 0u);
        EXPECT_EQ(machine::retrace_count() - retraces, 2u) << "two flips";
        EXPECT_EQ(PictureArea(Page(HiddenPageOffs)), ExpectedResult(picture, c.first, 51, c.last, 66, 'A'));
        break;
      case kNothing:
        EXPECT_EQ(Record('A'), old_record);
        EXPECT_EQ(machine::keyboard_pending(), 2u) << "no prompt, no result screen";
        EXPECT_EQ(machine::retrace_count() - retraces, 0u) << "no flip";
        break;
      case kRefused: {
        EXPECT_EQ(Record('A'), old_record);
        EXPECT_EQ(machine::keyboard_pending(), 1u) << "no prompt, one key closes the result screen";
        EXPECT_EQ(machine::retrace_count() - retraces, 2u) << "two flips";
        // The result screen holds the message and nothing of the picture.
        const std::string result = PictureArea(Page(HiddenPageOffs));
        // The length is given because the first byte is NUL. Only colours 0 and 255 may occur; the
        // refused pictures are drawn in 3 or in 16 to 215, so a copied pixel of ink would be
        // found.
        EXPECT_EQ(result.find_first_not_of(std::string("\0\xff", 2)), std::string::npos);
        EXPECT_NE(result.find('\xff'), std::string::npos);
        break;
      }
    }
    machine::keyboard_clear();
  }
}

TEST(InkRunSearch, WorksOnAnyPicture) {
  // Columns with ink, as a picture held in memory would give them.
  const std::string columns = "..##.###.#####";
  const auto ink = [&columns](std::int16_t c) { return columns[static_cast<std::size_t>(c)] == '#'; };
  std::vector<std::int16_t> tested;
  const auto logged = [&](std::int16_t c) {
    tested.push_back(c);
    return ink(c);
  };
  // The end is exclusive: 0 and 14 cover the whole string, whose runs are 2 to 3, 5 to 7 and 9 to
  // 13.
  core::InkRun run = core::FindInkRun(0, 14, logged);
  EXPECT_TRUE(run.found);
  EXPECT_EQ(run.first, 2);
  EXPECT_EQ(run.last, 3);
  EXPECT_EQ(run.columns(), 2);
  // Tested in order, and no further than the first column after the run.
  EXPECT_EQ(tested, (std::vector<std::int16_t>{0, 1, 2, 3, 4}));

  run = core::FindInkRun(9, 14, ink);  // a run that reaches the end
  EXPECT_TRUE(run.found);
  EXPECT_EQ(run.first, 9);
  EXPECT_EQ(run.last, 13);
  EXPECT_FALSE(core::FindInkRun(0, 2, ink).found);
  // Column 5 has ink, but an empty range tests nothing and finds no run.
  EXPECT_FALSE(core::FindInkRun(5, 5, ink).found);
}

TEST_F(Cutters, ManualCutterCopiesTheBoxInterior) {
  // The cut leaves out the outline, so it is RecLength - 2 wide and RecWidth - 1 high: {6, 5}
  // gives 4 x 4 and {66, 65} gives 64 x 64. With the box at 30, 20 the copy starts at 31, 21.
  struct Case {
    std::int16_t length, width;  // RecLength, RecWidth
  } cases[] = {{6, 5}, {18, 17}, {66, 65}, {6, 65}, {66, 5}, {41, 30}};
  x = 30, y = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "RecLength " << c.length << ", RecWidth " << c.width);
    ClearPages();
    Fill(0, 319, 0, 201, -1, VisiblePageOffs);
    RecLength = c.length, RecWidth = c.width;
    const std::string picture = Page(VisiblePageOffs);
    const std::string split = Page(SplitScrnOffs).substr(0, kSplitRows * 320);
    const std::uint64_t retraces = machine::retrace_count();
    machine::keyboard_push('g');
    machine::keyboard_push(keys::kEnter);

    ManualCutter();

    const std::string record = Record('g');
    ASSERT_EQ(record[0], c.length - 2);
    ASSERT_EQ(record[1], c.width - 1);
    EXPECT_EQ(record, RecordOf(picture, 31, 21, 30 + c.length - 2, 20 + c.width - 1));
    EXPECT_EQ(Page(VisiblePageOffs), picture);
    EXPECT_EQ(PictureArea(Page(HiddenPageOffs)), ExpectedResult(picture, 31, 21, 30 + c.length - 2, 20 + c.width - 1, 'g'));
    EXPECT_EQ(Page(SplitScrnOffs).substr(0, kSplitRows * 320), split) << "the split area does not change";
    EXPECT_EQ(machine::retrace_count() - retraces, 2u);
    EXPECT_EQ(machine::keyboard_pending(), 0u);
    EXPECT_EQ(core::heap_live_blocks(), live_);
  }
}

TEST_F(Cutters, CaptureOfColourZeroIsAFullRecordOfZeros) {
  machine::keyboard_push('z');
  ManualCutter();
  // Colour 0 is stored like any other pixel: 18 - 2 by 17 - 1 makes the bytes 16, 16 and 256
  // zeros, not an empty record.
  EXPECT_EQ(Record('z'), std::string("\x10\x10", 2) + std::string(256, '\0'));
}

TEST_F(Cutters, SecondCutReplacesTheFirst) {
  Fill(0, 319, 0, 201, 7, VisiblePageOffs);
  machine::keyboard_push('Q');
  ManualCutter();
  EXPECT_EQ(Record('Q'), std::string("\x10\x10", 2) + std::string(256, '\x07'));

  // Without this clearing, colour 7 would join the columns into one run too wide to cut.
  x_rect_fill(0, 0, 320, kPictureRows, VisiblePageOffs, 0);
  Fill(101, 103, 51, 66, 9, VisiblePageOffs);
  machine::keyboard_push('Q');
  AutoWidthCutter();
  EXPECT_EQ(Record('Q'), std::string("\x03\x10", 2) + std::string(48, '\x09'));
  EXPECT_EQ(core::heap_live_blocks(), live_);
}

TEST_F(Cutters, EveryKeySelectsASlot) {
  // Codes from 128 up check that the key is used as an unsigned index. An extended key arrives as
  // two bytes, and the first, 0, is taken as the character.
  struct Case {
    std::vector<std::uint8_t> keys;  // what is typed at the prompt, then at the result screen
    std::uint8_t slot;
    bool typed_shown;  // whether a character appears after the prompt
  } cases[] = {
      {{0, 'x'}, 0, false},
      {{keys::kExtended, keys::kF1}, 0, false},  // the scan code closes the result screen
      {{keys::kEsc, 'x'}, 27, true},
      {{keys::kEnter, 'x'}, 13, true},
      {{128, 'x'}, 128, true},
      {{200, 'x'}, 200, true},
      {{255, 'x'}, 255, true},
  };
  Fill(101, 116, 51, 66, -1, VisiblePageOffs);
  const std::string picture = Page(VisiblePageOffs);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << int{c.slot});
    for (std::uint8_t k : c.keys) machine::keyboard_push(k);
    ManualCutter();
    EXPECT_EQ(Record(c.slot), RecordOf(picture, 101, 51, 116, 66));
    EXPECT_EQ(machine::keyboard_pending(), 0u);
    bool ink_after_prompt = false;
    // The copied block ends at row 66, well above the prompt line, so ink found here does not come
    // from the copy.
    for (int row = kLetterPromptRow; row < 200; ++row)
      for (int col = kLetterTypedX; col < 140; ++col) ink_after_prompt |= x_get_pix(col, row, HiddenPageOffs) != 0;
    EXPECT_EQ(ink_after_prompt, c.typed_shown);
    // Two cases share slot 0; emptying the slot keeps the second from passing on the first one's
    // record. The table takes over the new sprite, and the live count below shows that the
    // displaced one is freed.
    SetGlyph(c.slot, core::MakeSprite(0, 0, nullptr));
  }
  EXPECT_EQ(core::heap_live_blocks(), live_);
}

TEST_F(Cutters, CopiedPixelsCoverThePromptLine) {
  // The inner area's last row is y + RecWidth - 1; the prompt begins at row
  // 190, and the box's lowest position puts the inner area down to row 200.
  struct Case {
    // The last copied row is y + 16: 189 for y 173, just above the prompt, 190 for 174 and 200 for
    // 184.
    std::int16_t box_y;
    bool covers;
  } cases[] = {{173, false}, {174, true}, {184, true}};
  x = 4;  // the inner area overlaps "Enter Letter: "
  Fill(0, 319, 0, 201, -1, VisiblePageOffs);
  const std::string picture = Page(VisiblePageOffs);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.box_y);
    y = c.box_y;
    machine::keyboard_push('W');
    ManualCutter();
    const std::string result = PictureArea(Page(HiddenPageOffs));
    EXPECT_EQ(result, ExpectedResult(picture, 5, y + 1, 20, y + 16, 'W'));
    // Compared with the prompt drawn over the copy, the copy drawn last differs
    // exactly when the two overlap.
    x_rect_fill(0, 0, 320, kPictureRows, HiddenPageOffs, 0);
    for (int row = y + 1; row <= y + 16; ++row)
      for (int col = 5; col <= 20; ++col) x_put_pix(col, row, HiddenPageOffs, At(picture, col, row));
    x_bgprintf(kLetterPromptX, kLetterPromptRow, HiddenPageOffs, 255, 0, "Enter Letter: ");
    x_bgprintf(kLetterTypedX, kLetterPromptRow, HiddenPageOffs, 255, 0, "%c  ", 'W');
    // The prompt is drawn in 255 on 0 and the pattern holds only 16 to 215, so every overlapped
    // pixel shows which was drawn last.
    EXPECT_EQ(PictureArea(Page(HiddenPageOffs)) != result, c.covers);
  }
}

TEST_F(Cutters, PutSpriteDrawsEveryPixel) {
  Fill(10, 12, 20, 21, -1, VisiblePageOffs);
  x_put_pix(11, 21, VisiblePageOffs, 0);  // colour 0 is drawn like any other
  const std::string picture = Page(VisiblePageOffs);
  const core::Sprite* s =
      core::MakeSprite(3, 2, [&](std::int16_t c, std::int16_t r) { return At(picture, 10 + c, 20 + r); });
  // Colour 5 under the sprite makes a skipped pixel of colour 0 visible.
  x_rect_fill(0, 0, 320, 240, HiddenPageOffs, 5);
  PutSprite(200, 100, HiddenPageOffs, s);
  const std::string page = Page(HiddenPageOffs);
  // One pixel beyond the sprite on each side is checked too and must still be 5. Inside, col - 190
  // and row - 80 map back to the picture: (201, 101) comes from (11, 21), the pixel of colour 0.
  for (int row = 99; row <= 102; ++row)
    for (int col = 199; col <= 203; ++col) {
      const bool inside = row >= 100 && row <= 101 && col >= 200 && col <= 202;
      EXPECT_EQ(At(page, col, row), inside ? At(picture, col - 190, row - 80) : 5) << col << "," << row;
    }
  core::heap_free(const_cast<core::Sprite*>(s));
  // An empty record draws nothing.
  core::Sprite empty[2] = {0, 0};
  PutSprite(200, 100, VisiblePageOffs, empty);
  EXPECT_EQ(Page(VisiblePageOffs), picture);
}

TEST_F(Cutters, NothingLeaksAcrossManyCuts) {
  for (int i = 0; i < 300; ++i) {
    ClearPages();
    // Steps of 7 reach all 256 slots before one repeats; i = 256 gives slot 0 again, so a record
    // from an earlier cut is replaced by another cut.
    const std::uint8_t ch = static_cast<std::uint8_t>(i * 7);
    RecLength = static_cast<std::int16_t>(6 + i % 61);
    RecWidth = static_cast<std::int16_t>(5 + i % 61);
    x = 100, y = 50;
    switch (i % 4) {
      case 0:  // manual cut
        Fill(0, 319, 0, 201, -1, VisiblePageOffs);
        machine::keyboard_push(ch);
        ManualCutter();
        ASSERT_EQ(Fonts[ch][0], RecLength - 2);
        break;
      case 1:  // width cut
        // In this branch i % 100 is at most 97, so the run is at most 98 columns, below the limit
        // of 127.
        Fill(101, 101 + i % 100, y, y + RecWidth - 1, -1, VisiblePageOffs);
        machine::keyboard_push(ch);
        AutoWidthCutter();
        ASSERT_EQ(Fonts[ch][0], 1 + i % 100);
        break;
      case 2:  // refused
        Fill(0, 319, 0, 201, 3, VisiblePageOffs);
        AutoWidthCutter();
        break;
      case 3:  // no ink
        AutoWidthCutter();
        break;
    }
    machine::keyboard_clear();
    ASSERT_EQ(core::heap_live_blocks(), live_) << "cut " << i;
  }
  // live_ includes the table's own records, one block for each of the 256 slots, so releasing the
  // table must lower the count by just that. It is built again because TearDown releases it.
  ReleaseGlyphTable();
  EXPECT_EQ(core::heap_live_blocks(), live_ - 256);
  InitGlyphTable();
}

}  // namespace
