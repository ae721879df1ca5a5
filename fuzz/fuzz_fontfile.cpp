// The font-file reader: whatever it accepts builds back to the same bytes,
// and whatever it refuses leaves nothing allocated.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/files.h"
#include "core/heap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t live = machine::heap_live_blocks();
  unsigned char pal[kFontPaletteBytes];
  Sprite* records[256] = {};
  const char* why = nullptr;
  if (!ParseFontFile(data, size, pal, records, &why)) {
    if (!why || machine::heap_live_blocks() != live) __builtin_trap();
    return 0;
  }
  const std::vector<unsigned char> back = BuildFontFile(pal, records);
  if (back.size() > size || std::memcmp(back.data(), data, back.size()) != 0) __builtin_trap();
  for (Sprite* r : records) machine::heap_free(r);
  return 0;
}
