// Where things are on the editor's 320 x 240 screen. Rows 0 to 201 show the
// visible page's picture area; rows 202 to 239 show the 38-row split area,
// which page flips do not move.
#pragma once

namespace test_support::layout {

constexpr int kScreenWidth = 320, kScreenHeight = 240;

// The split area: its first screen row and its height. The picture area is
// the page's rows above it.
constexpr int kSplitRow = 202;
constexpr int kSplitRows = 38;
constexpr int kPictureRows = kSplitRow;

// Rows within the split area, and the same lines as screen rows.
// The palette bar: colours 0 to 127 in the bar row at row 1, 127 to 255 in
// the one at row 11, each colour 2 columns wide from column 1 and 9 rows high.
constexpr int kPaletteBarRow1 = 1, kPaletteBarRow2 = 11, kPaletteBarHeight = 9;
constexpr int kStatusX = 5, kStatusRow = 23;      // the status line
constexpr int kSizeRow = 33;                      // the size line
constexpr int kSizeXTextX = 5, kSizeYTextX = 73;  // "BOX Xsize:" and "BOX Ysize:"
constexpr int kStatusScreenRow = kSplitRow + kStatusRow;
constexpr int kSizeScreenRow = kSplitRow + kSizeRow;

// A command's message on the visible page: a name that cannot be loaded or
// saved, a bad picture.
constexpr int kMessageX = 10, kMessageRow = 100;

// A cutter's result screen: the "Enter Letter: " prompt and the character
// typed after it.
constexpr int kLetterPromptX = 10, kLetterPromptRow = 190, kLetterTypedX = 122;

// The box with the mouse parked in the far corner at start-up (16 x 16):
// its top-left corner, and the 18 x 18 pixels it covers.
constexpr int kParkedBoxX = 301, kParkedBoxY = 184;
constexpr bool UnderParkedBox(int x, int y) {
  return x >= kParkedBoxX && x <= kParkedBoxX + 17 && y >= kParkedBoxY && y <= kParkedBoxY + 17;
}

}  // namespace test_support::layout
