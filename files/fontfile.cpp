// Font files: the F3 and F4 dialogues, the reader and the writer.
#include <cstdio>
#include <cstring>
#include <string>

#include "GAMEDEV/gamedev.h"
#include "core/memory_use.h"
#include "core/read_file.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"
#include "files/files.h"
#include "glyphs/glyphs.h"
#include "platform/machine/dosfiles.h"
#include "platform/machine/heap.h"
#include "platform/machine/keyboard.h"
#include "core/safe_save.h"

const char kFontFileNoMemory[] = "out of memory";

namespace {
constexpr char kSignature[kFontSignatureBytes] = {'G', 'S', 'X'};

// Why a file is not loaded, as the status line says it.
constexpr const char* kCannotRead = "cannot be read";
constexpr const char* kNoSignature = "not a FONT file";
constexpr const char* kShortPalette = "ends in the palette";
constexpr const char* kShortSizes = "ends in a glyph's size";
constexpr const char* kShortPixels = "ends in a glyph's pixels";
constexpr const char* kTooLarge = "glyph size over 127";

constexpr const char* kNotLoaded = "FILE NOT LOADED!!!!! Try without extension!";
constexpr const char* kNotSaved = "FILE NOT SAVED!!!!! Try without extension!";
}  // namespace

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
    std::memcpy(at, fonts[slot], record);
    at += record;
  }
  return bytes;
}

const char* CheckFontFile(const unsigned char* data, std::size_t size) {
  if (size < kFontSignatureBytes || std::memcmp(data, kSignature, kFontSignatureBytes) != 0) return kNoSignature;
  std::size_t at = kFontSignatureBytes + kFontPaletteBytes;
  if (size < at) return kShortPalette;
  for (int slot = 0; slot < 256; ++slot) {
    if (size - at < 2) return kShortSizes;
    const int sizex = data[at], sizey = data[at + 1];
    if (sizex > kMaxSpriteSize || sizey > kMaxSpriteSize) return kTooLarge;
    const std::size_t record = static_cast<std::size_t>(sizex * sizey + 2);
    if (size - at < record) return kShortPixels;
    at += record;
  }
  return nullptr;
}

bool ParseFontFile(const unsigned char* data, std::size_t size, unsigned char* pal_out, Sprite** records_out,
                   const char** why) {
  if (const char* bad = CheckFontFile(data, size)) {
    *why = bad;
    return false;
  }
  std::size_t at = kFontSignatureBytes + kFontPaletteBytes;
  for (int slot = 0; slot < 256; ++slot) {
    const std::size_t record = static_cast<std::size_t>(data[at] * data[at + 1] + 2);
    records_out[slot] = static_cast<Sprite*>(machine::heap_alloc(record));
    if (!records_out[slot]) {
      for (int made = 0; made < slot; ++made) {
        machine::heap_free(records_out[made]);
        records_out[made] = nullptr;
      }
      *why = kFontFileNoMemory;
      return false;
    }
    std::memcpy(records_out[slot], data + at, record);
    at += record;
  }
  std::memcpy(pal_out, data + kFontSignatureBytes, kFontPaletteBytes);
  return true;
}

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
  SetVGAPaletteBlock(Pal, 0, 256);
  x_set_rgb(255, 255, 255, 255);  // Pal keeps the file's entry 255
  for (int slot = 0; slot < 256; ++slot) SetGlyph(static_cast<std::uint8_t>(slot), records[slot]);
}

const char* LoadFontFile(const char* Filename) {
  unsigned char pal[kFontPaletteBytes];
  Sprite* records[256];
  if (const char* why = ReadFontFile(Filename, pal, records)) return why;
  InstallFontSet(pal, records);
  return nullptr;
}

void LoadFontCommand() {
  ClearPictureArea(HiddenPageOffs);
  x_page_flip(0, 0);
  x_printf(10, 60, VisiblePageOffs, 255, "DO NOT include extension!");
  GetFile("FONT file to load (no extension): ", 10, 50, ".fnt");
  std::string name;
  if (!machine::host_file_name(filename, &name) || !machine::can_open_for_reading(name.c_str())) {
    x_printf(10, 100, VisiblePageOffs, 255, "%s", kNotLoaded);
    FileCommandFailed("F3", kNotLoaded);
    machine::read_key();
  } else {
    const char* why = LoadFontFile(name.c_str());
    if (why) {
      char text[100];
      std::snprintf(text, sizeof text, "FONT File %s not loaded: %s", filename, why);
      PrintStatus("%s", text);
      FileCommandFailed("F3", text);
    } else {
      PrintStatus(kFontLoaded, filename);
    }
  }
  x_page_flip(0, 0);
}

void SaveFontCommand() {
  x_page_flip(0, 0);
  ClearPictureArea(VisiblePageOffs);
  x_printf(10, 40, VisiblePageOffs, 255, "Save FONT set (Y/N)? ");
  x_printf(10, 50, VisiblePageOffs, 255, "Note that you can load the FONT file and");
  x_printf(10, 60, VisiblePageOffs, 255, "continue working on it later on.");
  std::uint8_t answer = 0;
  while (answer != 'y' && answer != 'n') answer = machine::read_key();
  x_char_put(answer, 101, 40, VisiblePageOffs, 255);
  if (answer == 'y') {
    GetFile("Save FONT file as (no extension): ", 10, 80, ".fnt");
    std::string name;
    if (!machine::host_file_name(filename, &name) || !SaveFontFile(name.c_str())) {
      x_printf(10, 100, VisiblePageOffs, 255, "%s", kNotSaved);
      FileCommandFailed("F4", kNotSaved);
      machine::read_key();
    } else {
        PrintStatus("FONT File Saved to %s ", filename);
    }
  }
  x_page_flip(0, 0);
}
