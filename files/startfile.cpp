// The file named on the command line: a picture or a font file, told apart
// by its first bytes, read whole and checked before the display opens, and
// shown once the editor has started, as F2 or F3 shows it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "GAMEDEV/gamedev.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "core/cp437.h"
#include "core/png_picture.h"
#include "editor/editor.h"
#include "editor/screen.h"
#include "files/files.h"
#include "core/read_file.h"
#include "core/heap.h"

namespace {
// What the file is, by its first bytes.
enum class Kind { kNone, kPcx, kPng, kFont };
constexpr unsigned char kPcxFirst = 10;  // ZSoft's manufacturer byte
constexpr std::size_t kHeadBytes = 8;   // as many as a PNG's signature
constexpr char kFontSignature[3] = {'G', 'S', 'X'};
constexpr int kStatusColumn = 5;  // where the status line starts

Kind KindOf(const unsigned char* head, std::size_t n) {
  if (core::IsPng(head, n)) return Kind::kPng;
  if (n >= sizeof kFontSignature && std::memcmp(head, kFontSignature, sizeof kFontSignature) == 0) return Kind::kFont;
  if (n >= 1 && head[0] == kPcxFirst) return Kind::kPcx;
  return Kind::kNone;
}

// The file waiting to be shown.
core::LINEAR_BITMAP* picture = nullptr;
core::Sprite* records[256] = {};
std::vector<unsigned char> tail;
bool font = false;
bool png = false;  // the picture came from a PNG
unsigned char pal[256 * 3];
std::string shown_name;  // code page 437, as the status line shows it

void Release() {
  core::FreeBitmap(picture);
  picture = nullptr;
  if (font)
    for (core::Sprite*& s : records) {
      core::heap_free(s);
      s = nullptr;
    }
  font = false;
}

int TextWidth(const char* text) {
  int w = 0;
  for (const char* p = text; *p; ++p) w += x_get_char_width(static_cast<unsigned char>(*p));
  return w;
}

// The status text with the file's name, its start dropped (behind "...")
// until the whole text fits the line: text past the screen's right edge
// would wrap into the rows below.
std::string Status(const char* format) {
  char text[100];
  for (std::size_t cut = 0;; ++cut) {
    const std::string name = cut == 0 ? shown_name : "..." + shown_name.substr(cut);
    const int n = std::snprintf(text, sizeof text, format, name.c_str());
    const bool whole = n >= 0 && static_cast<std::size_t>(n) < sizeof text;
    if (cut >= shown_name.size() || (whole && TextWidth(text) <= ScrnPhysicalPixelWidth - kStatusColumn)) return text;
  }
}
}  // namespace

bool ReadStartFile(const char* path, std::string* why) {
  std::atexit(Release);
  std::string first, reason;
  if (core::read_file(path, kHeadBytes, core::Longer::kReadPart, &first, &reason) != core::ReadResult::kRead) {
    *why = "FILE NOT LOADED: " + reason;
    return false;
  }
  const auto* head = reinterpret_cast<const unsigned char*>(first.data());
  const std::size_t got = first.size();
  shown_name = core::cp437::from_utf8(std::filesystem::path(path).filename().string());

  const char* bad = nullptr;
  char refused[100];
  const Kind kind = KindOf(head, got);
  switch (kind) {
    case Kind::kNone:
      *why = "FILE NOT LOADED: not a picture (PCX, PNG) nor a FONT file";
      return false;
    case Kind::kPng:
    case Kind::kPcx:
      png = kind == Kind::kPng;
      picture = png ? LoadPngPicture(path, pal, refused, sizeof refused)
                    : LoadPcxPicture(path, pal, refused, sizeof refused);
      if (!picture) *why = refused;
      return picture != nullptr;
    case Kind::kFont:
      if ((bad = ReadFontFile(path, pal, records, &tail))) {
        *why = std::string("FONT File not loaded: ") + bad;
        return false;
      }
      font = true;
      return true;
  }
  return false;
}

void ShowStartFile() {
  // The blocks change hands before they are shown: ShowPicture frees the
  // picture and may end the program out of memory, whose exit handler must
  // not free it again.
  if (picture) {
    char format[100];
    LoadedStatus(png ? kPngLoaded : kPcxLoaded, picture->Width, picture->Height, format, sizeof format);
    const std::string status = Status(format);
    core::LINEAR_BITMAP* shown = picture;
    picture = nullptr;
    ShowPicture(shown, pal, status.c_str());
  } else if (font) {
    font = false;
    InstallFontSet(pal, records, &tail);
    PrintStatus("%s", Status(kFontLoaded).c_str());
  }
}
