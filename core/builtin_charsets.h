// The fixed 8-pixel-wide character sets mkfont generates from the UI font's
// glyph source (the builtin_charsets library): 8 pixels a row, the leftmost
// in bit 7.
#pragma once

namespace core {

// 8 rows per character: the 5-row glyph at rows 2 to 6.
extern const unsigned char BuiltinCharset8[256 * 8];
// 14 rows per character: each glyph row doubled, at rows 2 to 11.
extern const unsigned char BuiltinCharset14[256 * 14];

}  // namespace core
