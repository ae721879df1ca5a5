// What the window host asks of the X server directly, on X11: SDL does not
// say these, or says them wrongly.
#pragma once

#include <SDL_video.h>

namespace host {

// The socket of the window's connection to the X server, or -1 (not X11).
int x_socket(SDL_Window* window);

// The size the window has on the screen, asked from the server: SDL takes
// a window for fullscreen when it asked for it, though without a window
// manager nobody makes it so. False when the window is not on X11.
bool x_window_size(SDL_Window* window, int* width, int* height);

// Calls `lost` when the connection to the X server breaks (the server
// ended). Xlib's own handler ends the program, whose exit handlers then hang
// in SDL. `lost` must not return.
void on_x_connection_lost(SDL_Window* window, void (*lost)());

}  // namespace host
