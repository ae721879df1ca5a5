// Picture import and the palette bar.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "GAMEDEV/gamedev.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "editor/editor.h"
#include "files/files.h"
#include "platform/machine/dosfiles.h"
#include "platform/machine/keyboard.h"

namespace {
constexpr int kTextX = 10;
constexpr int kHintY = 60, kPromptY = 50, kMessageY = 100;
constexpr int kWhite = 255;

// After a message on the prompt page: a key, and the old picture comes back.
void Abandon() {
  machine::read_key();
  x_page_flip(0, 0);
}

// A refused picture: the message on the prompt page, told to the host too,
// then a key and the old picture.
void Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Refuse(const char* format, ...) {
  char text[100];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  x_printf(kTextX, kMessageY, VisiblePageOffs, kWhite, "%s", text);
  FileCommandFailed("F2", text);
  Abandon();
}

bool CanOpen(const char* name) { return machine::can_open_for_reading(machine::resolve_name(name).c_str()); }
}  // namespace

bool PictureFits(int width, int height) { return width <= kPageWidth && height <= kPageHeight; }

void ShowPicture(LINEAR_BITMAP* Image, const unsigned char* loaded, const char* status) {
  PLANAR_BITMAP* planar = LinearToPlanar(Image);
  FreeBitmap(Image);
  if (!planar) OutOfMemory("picture");
  if (Pic) FreeBitmap(Pic);
  Pic = planar;
  std::memcpy(Pal, loaded, sizeof Pal);

  ClearPictureArea(HiddenPageOffs);
  BltPlanar(Pic, 0, 0, HiddenPageOffs);
  SetVGAPaletteBlock(Pal, 0, 256);
  PrintStatus("%s", status);
  palette();
  x_set_rgb(kWhite, 255, 255, 255);
  x_page_flip(0, 0);
}

void LoadPictureCommand() {
  ClearPictureArea(HiddenPageOffs);
  x_page_flip(0, 0);
  x_printf(kTextX, kHintY, VisiblePageOffs, kWhite, "DO NOT include extension!");
  GetFile("PCX file to load (no extension): ", kTextX, kPromptY, ".pcx");

  if (!CanOpen(filename)) return Refuse("FILE NOT LOADED!!!!! Try without extension!");

  // Nothing the editor holds changes until the picture is known to be good:
  // its palette goes to Pal only then.
  unsigned char loaded[sizeof Pal];
  const char* why = nullptr;
  LINEAR_BITMAP* Image = LoadPCX(filename, loaded, &why);
  if (!Image && why == PcxNoMemory) OutOfMemory("picture");
  if (!Image) return Refuse("BAD PCX FILE: %s", why);
  // The blit does not clip: a picture must fit the page.
  if (!PictureFits(Image->Width, Image->Height)) {
    const int w = Image->Width, h = Image->Height;
    FreeBitmap(Image);
    return Refuse(kPictureTooLarge, w, h, kPageWidth, kPageHeight);
  }
  char status[100];
  std::snprintf(status, sizeof status, kPcxLoaded, filename);
  ShowPicture(Image, loaded, status);
}

void palette() {
  // Two rows of bars two pixels wide; the second starts again at colour 127.
  for (int i = 0; i <= 127; ++i) x_rect_fill(1 + 2 * i, 1, 3 + 2 * i, 10, SplitScrnOffs, i);
  for (int i = 127; i <= 255; ++i) x_rect_fill(1 + 2 * (i - 127), 11, 3 + 2 * (i - 127), 20, SplitScrnOffs, i);
}
