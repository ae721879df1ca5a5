// The editor's glyph table: 256 empty records at start-up, released at exit.
#include "glyphs/glyphs.h"

Sprite* Fonts[256] = {};

void InitGlyphTable() { FillGlyphSlots(Fonts); }

void ReleaseGlyphTable() { ReleaseGlyphSlots(Fonts); }

void SetGlyph(std::uint8_t ch, Sprite* record) { ReplaceGlyphSlot(Fonts, ch, record); }
