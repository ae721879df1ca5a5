// A glyph table's life: 256 slots by character code, every slot always
// holding a record. The editor's table and glyphster-fnt's sets both live so.
#pragma once

#include <cstdint>

#include "core/glyph_record.h"

namespace core {

constexpr int kGlyphSlots = 256;

// Fills every slot with a new empty record (0 by 0), in slot order. Ends the
// program when memory runs out.
void FillGlyphSlots(Sprite** slots);
// Releases every slot's record and leaves the slots null.
void ReleaseGlyphSlots(Sprite** slots);
// Puts a record into a slot, releasing the one it replaces.
void ReplaceGlyphSlot(Sprite** slots, std::uint8_t code, Sprite* record);

}  // namespace core
