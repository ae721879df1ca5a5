// The glyph table, capture and the cutters, and the glyph viewer.
#pragma once

#include <cstdint>

// A glyph record, one block: sizex (columns), sizey (rows), then
// sizex * sizey colour indices row by row. A record with sizex 0 is empty.
using Sprite = unsigned char;
inline int SpriteBytes(const Sprite* s) { return s[0] * s[1] + 2; }

// 256 slots by character code; every slot always holds a record.
extern Sprite* Fonts[256];

void InitGlyphTable();
void ReleaseGlyphTable();
// Puts a record into a slot, releasing the one it replaces.
void SetGlyph(std::uint8_t ch, Sprite* record);

void PutSprite(std::int16_t i, std::int16_t j, std::uint16_t Offset, const Sprite* sprite);
void CaptureSprite(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1, std::uint8_t ch);
void GrabSprite(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1);

// Commands.
void ManualCutter();     // F7
void AutoWidthCutter();  // F8
void cur_fonts();        // F5
