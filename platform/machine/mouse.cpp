#include "platform/machine/mouse.h"

#include <algorithm>

namespace machine {

namespace {
struct Driver {
  MouseHandler handler = nullptr;
  int x0 = 0, y0 = 0, x1 = 0x7fff, y1 = 0x7fff;
  int x = 0, y = 0;
} driver;
}  // namespace

bool mouse_install(MouseHandler handler) {
  driver.handler = handler;
  driver.x = driver.y = 0;
  if (handler) handler(driver.x, driver.y);
  return true;
}

void mouse_remove() { driver.handler = nullptr; }

void mouse_set_window(int x0, int y0, int x1, int y1) {
  driver.x0 = x0;
  driver.y0 = y0;
  driver.x1 = x1;
  driver.y1 = y1;
}

void mouse_move_to(int x, int y) {
  // The window is applied on movement, so a position outside a window set
  // since the last movement stays until the mouse moves again.
  driver.x = std::clamp(x, driver.x0, std::max(driver.x0, driver.x1));
  driver.y = std::clamp(y, driver.y0, std::max(driver.y0, driver.y1));
  if (driver.handler) driver.handler(driver.x, driver.y);
}

int mouse_x() { return driver.x; }
int mouse_y() { return driver.y; }
bool mouse_installed() { return driver.handler != nullptr; }

}  // namespace machine
