// The screen helpers the editor's commands share.
#include "editor/screen.h"

#include <cstdarg>
#include <cstdio>

#include "LIBRARY/XLIB/GFX.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"

namespace {
// Rows of the split area that hold the size line.
constexpr int kSizeLineRow = 33;
constexpr int kSizeXColumn = 5, kSizeYColumn = 73;
constexpr int kStatusLineRow = 23, kStatusColumn = 5;
}  // namespace

// Depends on RecLength and RecWidth, so it must be called again after either changes. On a
// 320-pixel-wide screen a RecLength of 18 lets x reach 301, with the box's right edge at 318; its
// bottom edge can reach the last row above the split area.
void SetMouseWindow() {
  x_mouse_window(0, 0, ScrnPhysicalPixelWidth - RecLength - 1,
                 ScrnPhysicalHeight - RecWidth - 1 - SplitScrnVisibleHeight);
}

void PrintStatus(const char* format, ...) {
  char text[100];
  va_list ap;
  va_start(ap, format);
  // Text beyond 99 characters is cut off.
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  x_rect_fill(0, kStatusLineRow, ScrnPhysicalPixelWidth, kStatusLineRow + CharHeight, SplitScrnOffs, 0);
  x_bgprintf(kStatusColumn, kStatusLineRow, SplitScrnOffs, 255, 0, "%s", text);
}

void ClearPictureArea(std::uint16_t page) {
  x_rect_fill(0, 0, ScrnPhysicalPixelWidth, ScrnPhysicalHeight - SplitScrnVisibleHeight, page, 0);
}

// The sizes are those inside the frame: RecLength 18 and RecWidth 17 both print as 16.
void PrintBoxSize(const char* format_x, const char* format_y) {
  x_bgprintf(kSizeXColumn, kSizeLineRow, SplitScrnOffs, 255, 0, format_x, RecLength - 2);
  x_bgprintf(kSizeYColumn, kSizeLineRow, SplitScrnOffs, 255, 0, format_y, RecWidth - 1);
}
