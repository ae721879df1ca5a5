// The font file's bytes: building, checking and reading them.
#include "core/font_file.h"

#include <cstring>

#include "core/heap.h"

namespace core {

const char kFontFileNoMemory[] = "out of memory";

namespace {
constexpr char kSignature[kFontSignatureBytes] = {'G', 'S', 'X'};

// Why a file is not loaded, as the status line says it.
constexpr const char* kNoSignature = "not a FONT file";
constexpr const char* kShortPalette = "ends in the palette";
constexpr const char* kShortSizes = "ends in a glyph's size";
constexpr const char* kShortPixels = "ends in a glyph's pixels";
constexpr const char* kTooLarge = "glyph size over 127";
}  // namespace

// The record sizes are added up first, so the vector is allocated once and the copying ends
// exactly at its end. The records must not change between the two passes.
std::vector<unsigned char> BuildFontFile(const unsigned char* pal, Sprite* const* fonts) {
  std::size_t size = kFontSignatureBytes + kFontPaletteBytes;
  for (int slot = 0; slot < 256; ++slot) size += static_cast<std::size_t>(SpriteBytes(fonts[slot]));
  std::vector<unsigned char> bytes(size);
  unsigned char* at = bytes.data();
  std::memcpy(at, kSignature, kFontSignatureBytes);
  std::memcpy(at + kFontSignatureBytes, pal, kFontPaletteBytes);
  at += kFontSignatureBytes + kFontPaletteBytes;
  for (int slot = 0; slot < 256; ++slot) {
    const std::size_t record = static_cast<std::size_t>(SpriteBytes(fonts[slot]));
    // A record goes out as it lies in memory, size bytes first, and ParseFontFile copies it back
    // the same way.
    std::memcpy(at, fonts[slot], record);
    at += record;
  }
  return bytes;
}

std::vector<unsigned char> BuildFontFile(const unsigned char* pal, Sprite* const* fonts, const core::FontTail& tail) {
  std::vector<unsigned char> bytes = BuildFontFile(pal, fonts);
  const std::vector<unsigned char> after = core::BuildFontTail(tail);
  // An empty tail gives no bytes, so the file then equals the one built without a tail.
  bytes.insert(bytes.end(), after.begin(), after.end());
  return bytes;
}

const char* CheckFontFile(const unsigned char* data, std::size_t size) {
  if (size < kFontSignatureBytes || std::memcmp(data, kSignature, kFontSignatureBytes) != 0) return kNoSignature;
  std::size_t at = kFontSignatureBytes + kFontPaletteBytes;
  if (size < at) return kShortPalette;
  for (int slot = 0; slot < 256; ++slot) {
    // The position never passes size, so this unsigned subtraction cannot wrap.
    if (size - at < 2) return kShortSizes;
    const int sizex = data[at], sizey = data[at + 1];
    if (sizex > kMaxSpriteSize || sizey > kMaxSpriteSize) return kTooLarge;
    // The two size bytes count as well: an 8 by 16 glyph takes 130 bytes, an empty one 2.
    const std::size_t record = static_cast<std::size_t>(sizex * sizey + 2);
    if (size - at < record) return kShortPixels;
    at += record;
  }
  return nullptr;
}

// Walks the size bytes without any bounds check, which is why CheckFontFile has to pass first.
std::size_t FontRecordsEnd(const unsigned char* data) {
  std::size_t at = kFontSignatureBytes + kFontPaletteBytes;
  for (int slot = 0; slot < 256; ++slot) at += static_cast<std::size_t>(data[at] * data[at + 1] + 2);
  return at;
}

bool ParseFontFile(const unsigned char* data, std::size_t size, unsigned char* pal_out, Sprite** records_out,
                   const char** why) {
  // The whole file is checked before anything is allocated, so the loop below needs no bounds
  // checks and can fail only for lack of memory.
  if (const char* bad = CheckFontFile(data, size)) {
    *why = bad;
    return false;
  }
  std::size_t at = kFontSignatureBytes + kFontPaletteBytes;
  for (int slot = 0; slot < 256; ++slot) {
    const std::size_t record = static_cast<std::size_t>(data[at] * data[at + 1] + 2);
    records_out[slot] = static_cast<Sprite*>(core::heap_alloc(record));
    if (!records_out[slot]) {
      // Frees the records made before this slot. This slot's entry is null already, and the later
      // ones are as the caller left them.
      for (int made = 0; made < slot; ++made) {
        core::heap_free(records_out[made]);
        records_out[made] = nullptr;
      }
      *why = kFontFileNoMemory;
      return false;
    }
    std::memcpy(records_out[slot], data + at, record);
    at += record;
  }
  // Copied last, so that a failure leaves the caller's palette untouched.
  std::memcpy(pal_out, data + kFontSignatureBytes, kFontPaletteBytes);
  return true;
}

}  // namespace core
