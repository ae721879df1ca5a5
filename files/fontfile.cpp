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
constexpr const char* kTooLong = "longer than a FONT file can be";
}  // namespace

std::vector<unsigned char> FontTailBytes;

bool SaveFontFile(const char* Filename) {
  const core::MemoryUse use("font save");
  std::vector<unsigned char> bytes = core::BuildFontFile(Pal, Fonts);
  bytes.insert(bytes.end(), FontTailBytes.begin(), FontTailBytes.end());
  return core::replace_file_atomically(Filename, bytes.data(), bytes.size(), nullptr);
}

const char* ReadFontFile(const char* Filename, unsigned char* pal_out, core::Sprite** records_out,
                         std::vector<unsigned char>* tail_out) {
  const core::MemoryUse use("font file");
  // The whole file is read and checked before anything is kept. What
  // follows the records is kept as it is, unread, to be written back; a
  // file going on past the longest records and tail is refused, since
  // saving it again would lose its end.
  const int handle = f_open(Filename, 0);
  if (handle == -1) return kCannotRead;
  std::string bytes;
  const core::ReadResult read =
      core::read_open_file(handle, core::kFontFileReadBytes, core::Longer::kReadPart, &bytes, nullptr);
  f_close(handle);
  if (read != core::ReadResult::kRead) return kCannotRead;
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();

  if (size >= core::kFontFileReadBytes && !core::CheckFontFile(data, size)) return kTooLong;
  const char* why = nullptr;
  const bool ok = core::ParseFontFile(data, size, pal_out, records_out, &why);
  if (!ok) {
    if (why == core::kFontFileNoMemory) core::OutOfMemory("font file");
    return why;
  }
  const std::size_t end = core::FontRecordsEnd(data);
  tail_out->assign(data + end, data + size);
  return nullptr;
}

void InstallFontSet(const unsigned char* pal, core::Sprite* const* records, std::vector<unsigned char>* tail) {
  FontTailBytes = std::move(*tail);
  tail->clear();
  std::memcpy(Pal, pal, core::kFontPaletteBytes);
  // The colours drawn: the picture's and the glyphs'.
  bool used[256];
  std::memcpy(used, PicColours, sizeof used);
  for (int slot = 0; slot < 256; ++slot) {
    const core::Sprite* s = records[slot];
    for (int i = 2; i < core::SpriteBytes(s); ++i) used[s[i]] = true;
  }
  SetDisplayPalette(Pal, used);  // Pal keeps the file's entries 0 and 255
  for (int slot = 0; slot < 256; ++slot) SetGlyph(static_cast<std::uint8_t>(slot), records[slot]);
}

const char* LoadFontFile(const char* Filename) {
  unsigned char pal[core::kFontPaletteBytes];
  core::Sprite* records[256];
  std::vector<unsigned char> tail;
  if (const char* why = ReadFontFile(Filename, pal, records, &tail)) return why;
  InstallFontSet(pal, records, &tail);
  return nullptr;
}
