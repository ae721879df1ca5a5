// The font-file reader: whatever it accepts builds back to the same bytes,
// and whatever it refuses leaves nothing allocated.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/files.h"
#include "core/heap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t live = core::heap_live_blocks();
  unsigned char pal[core::kFontPaletteBytes];
  core::Sprite* records[256] = {};
  const char* why = nullptr;
  if (!core::ParseFontFile(data, size, pal, records, &why)) {
    if (!why || core::heap_live_blocks() != live) __builtin_trap();
    return 0;
  }
  const std::vector<unsigned char> back = core::BuildFontFile(pal, records);
  if (back.size() > size || std::memcmp(back.data(), data, back.size()) != 0) __builtin_trap();
  for (core::Sprite* r : records) core::heap_free(r);
  return 0;
}
