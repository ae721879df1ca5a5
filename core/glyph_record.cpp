/*
 * Builds a glyph record as one heap block filled from a callback; the caller owns the block, which
 * goes back through heap_free.
 */
#include "core/glyph_record.h"

#include "core/console.h"
#include "core/heap.h"

namespace core {

Sprite* MakeSprite(std::int16_t columns, std::int16_t rows, const PixelSource& pixel) {
  // A 3 by 5 record takes 17 bytes.
  Sprite* record = static_cast<Sprite*>(core::heap_alloc(static_cast<std::size_t>(columns * rows + 2)));
  if (!record) OutOfMemory("glyph record");
  record[0] = static_cast<Sprite>(columns);
  record[1] = static_cast<Sprite>(rows);
  Sprite* next = record + 2;
  for (std::int16_t r = 0; r < rows; ++r)
    for (std::int16_t c = 0; c < columns; ++c) *next++ = pixel(c, r);
  return record;
}

}  // namespace core
