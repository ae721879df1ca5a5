// Font files on disk: the editor's glyph set saved and loaded.
#include <cstring>
#include <string>

#include "GAMEDEV/gamedev.h"
#include "LIBRARY/XLIB/xlib.h"
#include "core/console.h"
#include "core/memory_use.h"
#include "core/read_file.h"
#include "core/safe_save.h"
#include "editor/editor.h"
#include "files/files.h"
#include "glyphs/glyphs.h"

namespace {
constexpr const char* kCannotRead = "cannot be read";
}  // namespace

bool SaveFontFile(const char* Filename) {
  const core::MemoryUse use("font save");
  const std::vector<unsigned char> bytes = BuildFontFile(Pal, Fonts);
  return machine::replace_file_atomically(Filename, bytes.data(), bytes.size(), nullptr);
}

const char* ReadFontFile(const char* Filename, unsigned char* pal_out, Sprite** records_out) {
  const core::MemoryUse use("font file");
  // The whole file is read and checked before anything is kept; bytes
  // behind the longest set of records a file can hold are never read.
  const int handle = f_open(Filename, 0);
  if (handle == -1) return kCannotRead;
  std::string bytes;
  const core::ReadResult read =
      core::read_open_file(handle, kMaxFontFileBytes, core::Longer::kReadPart, &bytes, nullptr);
  f_close(handle);
  if (read != core::ReadResult::kRead) return kCannotRead;
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();

  const char* why = nullptr;
  const bool ok = ParseFontFile(data, size, pal_out, records_out, &why);
  if (!ok) {
    if (why == kFontFileNoMemory) OutOfMemory("font file");
    return why;
  }
  return nullptr;
}

void InstallFontSet(const unsigned char* pal, Sprite* const* records) {
  std::memcpy(Pal, pal, kFontPaletteBytes);
  // The colours drawn: the picture's and the glyphs'.
  bool used[256];
  std::memcpy(used, PicColours, sizeof used);
  for (int slot = 0; slot < 256; ++slot) {
    const Sprite* s = records[slot];
    for (int i = 2; i < SpriteBytes(s); ++i) used[s[i]] = true;
  }
  SetDisplayPalette(Pal, used);  // Pal keeps the file's entries 0 and 255
  for (int slot = 0; slot < 256; ++slot) SetGlyph(static_cast<std::uint8_t>(slot), records[slot]);
}

const char* LoadFontFile(const char* Filename) {
  unsigned char pal[kFontPaletteBytes];
  Sprite* records[256];
  if (const char* why = ReadFontFile(Filename, pal, records)) return why;
  InstallFontSet(pal, records);
  return nullptr;
}
