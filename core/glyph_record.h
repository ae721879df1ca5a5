// Glyph records and the one way records are made.
#pragma once

#include <cstdint>
#include <functional>

namespace core {

// A glyph record, one block: sizex (columns), sizey (rows), then
// sizex * sizey colour indices row by row. A record with sizex 0 is empty.
using Sprite = unsigned char;
inline int SpriteBytes(const Sprite* s) { return s[0] * s[1] + 2; }
// The sizes are read as signed bytes: a record holds 0 to 127 of each.
constexpr int kMaxSpriteSize = 127;

// Pixel (c, r) of a rectangle, c and r counted from its top-left pixel.
using PixelSource = std::function<std::uint8_t(std::int16_t c, std::int16_t r)>;
// A new record of `columns` by `rows` (0 to kMaxSpriteSize each), filled from
// `pixel` row by row from the top, each row from the left. Ends the program
// when memory runs out; nothing is asked of `pixel` before the block exists.
Sprite* MakeSprite(std::int16_t columns, std::int16_t rows, const PixelSource& pixel);

}  // namespace core
