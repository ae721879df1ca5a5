/*
 * Creates, swaps and frees the heap records a table's slots own; the slots must be filled before
 * one is replaced, since replacing frees the pointer found there.
 */
#include "core/glyph_table.h"

#include "core/console.h"
#include "core/heap.h"

namespace core {

void FillGlyphSlots(Sprite** slots) {
  for (int i = 0; i < kGlyphSlots; ++i) {
    Sprite* empty = static_cast<Sprite*>(core::heap_alloc(2));
    if (!empty) OutOfMemory("glyph table");
    empty[0] = empty[1] = 0;
    slots[i] = empty;
  }
}

void ReleaseGlyphSlots(Sprite** slots) {
  for (int i = 0; i < kGlyphSlots; ++i) {
    core::heap_free(slots[i]);
    slots[i] = nullptr;
  }
}

// `record` must not be the one already in the slot, since that block is freed first.
void ReplaceGlyphSlot(Sprite** slots, std::uint8_t code, Sprite* record) {
  core::heap_free(slots[code]);
  slots[code] = record;
}

}  // namespace core
