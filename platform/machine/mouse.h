// The mouse driver: keeps a pointer position inside a window and tells the
// program's handler of every movement, as the DOS driver's callback did.
#pragma once

namespace machine {

using MouseHandler = void (*)(int x, int y);

// Installs the handler; returns false when there is no mouse.
bool mouse_install(MouseHandler handler);
void mouse_remove();
// The window the position is kept in, both ends included; takes effect with
// the next movement.
void mouse_set_window(int x0, int y0, int x1, int y1);

// What a host does: the pointer moved to screen pixel (x, y).
void mouse_move_to(int x, int y);
// The position as the driver holds it (after the window).
int mouse_x();
int mouse_y();
bool mouse_installed();

}  // namespace machine
