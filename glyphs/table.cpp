// The glyph table's life: 256 empty records at start-up, released at exit.
#include "editor/editor.h"
#include "glyphs/glyphs.h"
#include "platform/heap.h"

Sprite* Fonts[256] = {};

void InitGlyphTable() {
  for (int i = 0; i < 256; ++i) {
    Sprite* empty = static_cast<Sprite*>(machine::heap_alloc(2));
    if (!empty) OutOfMemory("glyph table");
    empty[0] = empty[1] = 0;
    Fonts[i] = empty;
  }
}

void ReleaseGlyphTable() {
  for (Sprite*& s : Fonts) {
    machine::heap_free(s);
    s = nullptr;
  }
}

void SetGlyph(std::uint8_t ch, Sprite* record) {
  machine::heap_free(Fonts[ch]);
  Fonts[ch] = record;
}
