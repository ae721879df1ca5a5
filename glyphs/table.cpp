// The glyph table's life: 256 empty records at start-up, released at exit,
// and the records that go into it.
#include "editor/editor.h"
#include "glyphs/glyphs.h"
#include "core/heap.h"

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

Sprite* MakeSprite(std::int16_t columns, std::int16_t rows, const PixelSource& pixel) {
  Sprite* record = static_cast<Sprite*>(machine::heap_alloc(static_cast<std::size_t>(columns * rows + 2)));
  if (!record) OutOfMemory("glyph record");
  record[0] = static_cast<Sprite>(columns);
  record[1] = static_cast<Sprite>(rows);
  Sprite* next = record + 2;
  for (std::int16_t r = 0; r < rows; ++r)
    for (std::int16_t c = 0; c < columns; ++c) *next++ = pixel(c, r);
  return record;
}
