// The mouse, through the driver: its handler keeps MouseX and MouseY.
#include "LIBRARY/XLIB/xlib.h"
#include "platform/machine/mouse.h"

// Volatile, so that a loop polling them reads memory again and sees what the handler stored.
volatile std::int16_t MouseX = 0;
volatile std::int16_t MouseY = 0;

namespace {
void mouse_handler(int x, int y) {
  MouseX = static_cast<std::int16_t>(x);
  MouseY = static_cast<std::int16_t>(y);
}
}  // namespace

int x_mouse_init() {
  if (!machine::mouse_install(mouse_handler)) return 0;
  // Needs x_set_mode first: the limits are then 319 and 239, whereas the initial geometry of 0
  // would give -1.
  machine::mouse_set_window(0, 0, ScrnPhysicalPixelWidth - 1, ScrnPhysicalHeight - 1);
  return 1;
}

void x_mouse_window(int x0, int y0, int x1, int y1) { machine::mouse_set_window(x0, y0, x1, y1); }

void x_mouse_remove() { machine::mouse_remove(); }
