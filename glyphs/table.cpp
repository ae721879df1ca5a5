// The editor's glyph table: 256 empty records at start-up, released at exit.
#include "glyphs/glyphs.h"

core::Sprite* Fonts[256] = {};

void InitGlyphTable() { core::FillGlyphSlots(Fonts); }

void ReleaseGlyphTable() { core::ReleaseGlyphSlots(Fonts); }

void SetGlyph(std::uint8_t ch, core::Sprite* record) { core::ReplaceGlyphSlot(Fonts, ch, record); }
