// The view onto the picture: which part of it the picture area shows. A
// picture larger than the screen is moved by half the picture area with
// PgUp and PgDn, by half its width with Home and End.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GAMEDEV/gamedev.h"
#include "LIBRARY/XLIB/xlib.h"
#include "editor/editor.h"
#include "editor/screen.h"

int PicWidth = 0, PicHeight = 0;
int ViewX = 0, ViewY = 0;

namespace {
int PictureAreaRows() { return ScrnPhysicalHeight - SplitScrnVisibleHeight; }

void MoveView(int dx, int dy) {
  const int most_x = std::max(0, PicWidth - ScrnPhysicalPixelWidth);
  const int most_y = std::max(0, PicHeight - PictureAreaRows());
  // A picture the picture area shows whole has nothing to move.
  if (!Pic || (most_x == 0 && most_y == 0)) return;
  const int to_x = std::clamp(ViewX + dx, 0, most_x), to_y = std::clamp(ViewY + dy, 0, most_y);
  if (to_x != ViewX || to_y != ViewY) {
    ViewX = to_x;
    ViewY = to_y;
    DrawView(HiddenPageOffs);
    x_page_flip(0, 0);
  }
  PrintStatus("view %d,%d of %d x %d", ViewX, ViewY, PicWidth, PicHeight);
}
}  // namespace

void DrawView(std::uint16_t page) {
  x_rect_fill(0, 0, ScrnPhysicalPixelWidth, ScrnPhysicalHeight, page, 0);
  if (Pic) BltPlanarPart(Pic, ViewX, ViewY, ScrnPhysicalPixelWidth, ScrnPhysicalHeight, 0, 0, page);
}

void LoadedStatus(const char* format, int width, int height, char* out, std::size_t room) {
  std::snprintf(out, room, "%s", format);
  if (width <= ScrnPhysicalPixelWidth && height <= ScrnPhysicalHeight) return;
  std::size_t end = std::strlen(out);
  while (end > 0 && out[end - 1] == ' ') --end;
  std::snprintf(out + end, room - end, "; view 0,0 of %d x %d", width, height);
}

void ViewUp() { MoveView(0, -PictureAreaRows() / 2); }
void ViewDown() { MoveView(0, PictureAreaRows() / 2); }
void ViewLeft() { MoveView(-ScrnPhysicalPixelWidth / 2, 0); }
void ViewRight() { MoveView(ScrnPhysicalPixelWidth / 2, 0); }
