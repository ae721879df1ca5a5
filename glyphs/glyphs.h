// The glyph table, capture and the cutters, and the glyph viewer.
#pragma once

#include <cstdint>
#include <functional>

// A glyph record, one block: sizex (columns), sizey (rows), then
// sizex * sizey colour indices row by row. A record with sizex 0 is empty.
using Sprite = unsigned char;
inline int SpriteBytes(const Sprite* s) { return s[0] * s[1] + 2; }
// The sizes are read as signed bytes: a record holds 0 to 127 of each.
constexpr int kMaxSpriteSize = 127;

// 256 slots by character code; every slot always holds a record.
extern Sprite* Fonts[256];

void InitGlyphTable();
void ReleaseGlyphTable();
// Puts a record into a slot, releasing the one it replaces.
void SetGlyph(std::uint8_t ch, Sprite* record);

// Pixel (c, r) of a rectangle, c and r counted from its top-left pixel.
using PixelSource = std::function<std::uint8_t(std::int16_t c, std::int16_t r)>;
// A new record of `columns` by `rows` (0 to kMaxSpriteSize each), filled from
// `pixel` row by row from the top, each row from the left. Ends the program
// when memory runs out; nothing is asked of `pixel` before the block exists.
Sprite* MakeSprite(std::int16_t columns, std::int16_t rows, const PixelSource& pixel);

void PutSprite(std::int16_t i, std::int16_t j, std::uint16_t Offset, const Sprite* sprite);
void CaptureSprite(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1, std::uint8_t ch);
void GrabSprite(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1);

// The cutters' result screen on the hidden page: its picture area cleared,
// then shown until a key is pressed (two flips, so the picture comes back).
void ClearResultScreen();
void ShowResultScreen();

// A run of adjacent ink columns, first to last, both included.
struct InkRun {
  bool found = false;
  std::int16_t first = 0, last = 0;
  int columns() const { return last - first + 1; }
};
// Whether column c holds ink in the rows being looked at.
using InkTest = std::function<bool(std::int16_t c)>;
// The width cutter's search on any picture: tests the columns from `from`
// upwards while below `end`, in ascending order, and stops at the first
// column without ink after the first ink column. Not found when no column
// tested held ink.
InkRun FindInkRun(std::int16_t from, std::int16_t end, const InkTest& ink);

// Commands.
void ManualCutter();     // F7
void AutoWidthCutter();  // F8
void cur_fonts();        // F5
