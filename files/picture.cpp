// Picture import and the palette bar.
#include <cstring>
#include <string>

#include "GAMEDEV/gamedev.h"
#include "core/memory_use.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "core/console.h"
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

}  // namespace

void LoadPictureCommand() {
  ClearPictureArea(HiddenPageOffs);
  x_page_flip(0, 0);
  x_printf(kTextX, kHintY, VisiblePageOffs, kWhite, "DO NOT include extension!");
  GetFile("PCX file to load (no extension): ", kTextX, kPromptY, ".pcx");

  std::string name;
  if (!machine::host_file_name(filename, &name) || !machine::can_open_for_reading(name.c_str())) {
    x_printf(kTextX, kMessageY, VisiblePageOffs, kWhite, "FILE NOT LOADED!!!!! Try without extension!");
    Abandon();
    return;
  }

  // Nothing the editor holds changes until the picture is known to be good:
  // its palette goes to Pal only then. The blit does not clip: a picture
  // must fit the page, and one that does not is refused from its header.
  unsigned char loaded[sizeof Pal];
  const char* why = nullptr;
  PictureLimits page;
  page.max_width = static_cast<unsigned>(ScrnPhysicalPixelWidth);
  page.max_height = static_cast<unsigned>(ScrnPhysicalHeight);
  PcxSize size;
  LINEAR_BITMAP* Image = nullptr;
  {
    const core::MemoryUse use("picture");
    Image = LoadPCX(name.c_str(), loaded, &why, page, &size);
  }
  if (!Image && why == PcxNoMemory) OutOfMemory("picture");
  if (!Image && why == PcxTooLarge) {
    x_printf(kTextX, kMessageY, VisiblePageOffs, kWhite, "PICTURE TOO LARGE: %u x %u, at most %d x %d", size.width,
             size.height, ScrnPhysicalPixelWidth, ScrnPhysicalHeight);
    Abandon();
    return;
  }
  if (!Image) {
    x_printf(kTextX, kMessageY, VisiblePageOffs, kWhite, "BAD PCX FILE: %s", why);
    Abandon();
    return;
  }
  PLANAR_BITMAP* planar = LinearToPlanar(Image);
  FreeBitmap(Image);
  if (!planar) OutOfMemory("picture");
  if (Pic) FreeBitmap(Pic);
  Pic = planar;
  std::memcpy(Pal, loaded, sizeof Pal);

  ClearPictureArea(HiddenPageOffs);
  BltPlanar(Pic, 0, 0, HiddenPageOffs);
  SetVGAPaletteBlock(Pal, 0, 256);
  PrintStatus("PCX file %s loaded                  ", filename);
  palette();
  x_set_rgb(kWhite, 255, 255, 255);
  x_page_flip(0, 0);
}

void palette() {
  // Two rows of bars two pixels wide; the second starts again at colour 127.
  for (int i = 0; i <= 127; ++i) x_rect_fill(1 + 2 * i, 1, 3 + 2 * i, 10, SplitScrnOffs, i);
  for (int i = 127; i <= 255; ++i) x_rect_fill(1 + 2 * (i - 127), 11, 3 + 2 * (i - 127), 20, SplitScrnOffs, i);
}
