// Font files on disk: the editor's glyph set saved and loaded.
#include <cstring>

#include "GAMEDEV/gamedev.h"
#include "LIBRARY/XLIB/xlib.h"
#include "core/console.h"
#include "core/heap.h"
#include "core/safe_save.h"
#include "editor/editor.h"
#include "files/files.h"
#include "glyphs/glyphs.h"
#include "platform/machine/dosfiles.h"

namespace {
constexpr const char* kCannotRead = "cannot be read";
}  // namespace

bool SaveFontFile(const char* Filename) {
  const std::vector<unsigned char> bytes = BuildFontFile(Pal, Fonts);
  return machine::replace_file_atomically(Filename, bytes.data(), bytes.size(), nullptr);
}

const char* LoadFontFile(const char* Filename) {
  // The whole file is read and checked before anything is replaced.
  const int handle = f_open(Filename, 0);
  if (handle == -1) return kCannotRead;
  const long end = f_seek(handle, 0, 2);
  if (end < 0 || f_seek(handle, 0, 0) != 0) {
    f_close(handle);
    return kCannotRead;
  }
  const std::size_t size = static_cast<std::size_t>(end) < kMaxFontFileBytes ? static_cast<std::size_t>(end)
                                                                             : kMaxFontFileBytes;
  unsigned char* data = static_cast<unsigned char*>(machine::heap_alloc(size));
  if (!data) {
    f_close(handle);
    OutOfMemory("font file");
  }
  const unsigned got = f_read(handle, data, static_cast<unsigned>(size));
  f_close(handle);
  if (got != size) {
    machine::heap_free(data);
    return kCannotRead;
  }

  unsigned char pal[kFontPaletteBytes];
  Sprite* records[256];
  const char* why = nullptr;
  const bool ok = ParseFontFile(data, size, pal, records, &why);
  machine::heap_free(data);
  if (!ok) {
    if (why == kFontFileNoMemory) OutOfMemory("font file");
    return why;
  }
  std::memcpy(Pal, pal, kFontPaletteBytes);
  SetVGAPaletteBlock(Pal, 0, 256);
  x_set_rgb(255, 255, 255, 255);  // Pal keeps the file's entry 255
  for (int slot = 0; slot < 256; ++slot) SetGlyph(static_cast<std::uint8_t>(slot), records[slot]);
  return nullptr;
}
