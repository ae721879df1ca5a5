// The glyph table, capture and the cutters, and the glyph viewer.
#pragma once

#include <cstdint>

#include "core/glyph_record.h"
#include "core/glyph_table.h"
#include "core/ink_run.h"

// 256 slots by character code; every slot always holds a record.
extern core::Sprite* Fonts[256];

// The editor's table through the shared life cycle of core/glyph_table.h.
void InitGlyphTable();
void ReleaseGlyphTable();
// Puts a record into a slot, releasing the one it replaces.
void SetGlyph(std::uint8_t ch, core::Sprite* record);

void PutSprite(std::int16_t i, std::int16_t j, std::uint16_t Offset, const core::Sprite* sprite);
void CaptureSprite(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1, std::uint8_t ch);
void GrabSprite(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1);

// The cutters' result screen on the hidden page: its picture area cleared,
// then shown until a key is pressed (two flips, so the picture comes back).
void ClearResultScreen();
void ShowResultScreen();

// Commands.
void ManualCutter();     // F7
void AutoWidthCutter();  // F8
void cur_fonts();        // F5
