// The font file's bytes.
#pragma once

#include <cstddef>
#include <vector>

#include "core/font_tail.h"
#include "core/glyph_record.h"

namespace core {

// Font files: "GSX", the 768-byte palette, then the 256 glyph records in
// slot order, each sizex, sizey and sizex * sizey pixels.
constexpr std::size_t kFontSignatureBytes = 3;
constexpr std::size_t kFontPaletteBytes = 256 * 3;
// The longest set of records a file can hold: every slot 127 by 127.
constexpr std::size_t kMaxFontFileBytes =
    kFontSignatureBytes + kFontPaletteBytes + 256 * (2 + kMaxSpriteSize * kMaxSpriteSize);
// The most bytes read of a font file: the longest records and the longest
// tail (core/font_tail.h), and one more, so that a reader can tell a file
// that goes on past them.
constexpr std::size_t kFontFileReadBytes = kMaxFontFileBytes + core::kMaxTailBytes + 1;

// The bytes of a font file for a palette and 256 records.
std::vector<unsigned char> BuildFontFile(const unsigned char* pal, Sprite* const* fonts);
// The same with the set's tail behind the records (none when it is empty).
std::vector<unsigned char> BuildFontFile(const unsigned char* pal, Sprite* const* fonts, const core::FontTail& tail);
// Checks a whole font file: the signature, every size byte 0 to 127 and
// enough bytes for every record. Null when good, else why not.
const char* CheckFontFile(const unsigned char* data, std::size_t size);
// Where slot 255's record ends in a file CheckFontFile passed: what follows
// is the file's tail.
std::size_t FontRecordsEnd(const unsigned char* data);
// Checks, then copies the palette to pal_out and makes 256 new heap records
// in records_out. On failure nothing is kept, *why says why, and the result
// is false; running out of memory gives kFontFileNoMemory.
bool ParseFontFile(const unsigned char* data, std::size_t size, unsigned char* pal_out, Sprite** records_out,
                   const char** why);
extern const char kFontFileNoMemory[];

}  // namespace core
