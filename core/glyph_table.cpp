#include "core/glyph_table.h"

#include "core/console.h"
#include "core/heap.h"

void FillGlyphSlots(Sprite** slots) {
  for (int i = 0; i < kGlyphSlots; ++i) {
    Sprite* empty = static_cast<Sprite*>(machine::heap_alloc(2));
    if (!empty) OutOfMemory("glyph table");
    empty[0] = empty[1] = 0;
    slots[i] = empty;
  }
}

void ReleaseGlyphSlots(Sprite** slots) {
  for (int i = 0; i < kGlyphSlots; ++i) {
    machine::heap_free(slots[i]);
    slots[i] = nullptr;
  }
}

void ReplaceGlyphSlot(Sprite** slots, std::uint8_t code, Sprite* record) {
  machine::heap_free(slots[code]);
  slots[code] = record;
}
