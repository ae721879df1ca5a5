/*
 * Reaches through an SDL window to the X11 connection beneath it, for its socket, its size in
 * pixels and word of its loss. Each function first gets the display from SDL; off X11 they answer
 * -1 or false or do nothing, so callers can fall back.
 */
#include "platform/host/x_display.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include "platform/host/sdl_library.h"

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
// The window's display and X window, when it is on X11.
bool x_window(SDL_Window* window, Display** display, Window* x_window) {
  SDL_SysWMinfo info;
  // SDL reads the version to know the struct's layout, so it must be filled in before the call.
  SDL_VERSION(&info.version);
  if (!window || !sdl::SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *x_window = info.info.x11.window;
  return true;
}

// A function of the Xlib that SDL loaded.
template <typename F>
F xlib(const char* name) {
  // RTLD_NOLOAD only finds a copy already in the process; without one the result is null, which
  // callers check.
  void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return nullptr;
  F f = reinterpret_cast<F>(::dlsym(lib, name));
  ::dlclose(lib);  // SDL still holds it
  return f;
}

void (*lost_handler)() = nullptr;
int connection_lost(Display*) {
  // Xlib ends the process if this handler returns.
  if (lost_handler) lost_handler();
  return 0;
}
}  // namespace

int x_socket(SDL_Window* window) {
  Display* display;
  Window w;
  return x_window(window, &display, &w) ? ConnectionNumber(display) : -1;
}

bool x_window_size(SDL_Window* window, int* width, int* height) {
  Display* display;
  Window w;
  if (!x_window(window, &display, &w)) return false;
  // Looked up on the first call that gets here; a null result is kept too.
  static const auto get_attributes = xlib<decltype(&::XGetWindowAttributes)>("XGetWindowAttributes");
  XWindowAttributes a;
  if (!get_attributes || !get_attributes(display, w, &a)) return false;
  *width = a.width;
  *height = a.height;
  return true;
}

void on_x_connection_lost(SDL_Window* window, void (*lost)()) {
  Display* display;
  Window w;
  if (!x_window(window, &display, &w)) return;
  // Set before connection_lost is installed, so that it finds its target.
  lost_handler = lost;
  if (const auto set_handler = xlib<decltype(&::XSetIOErrorHandler)>("XSetIOErrorHandler")) set_handler(connection_lost);
}
#else
int x_socket(SDL_Window*) { return -1; }
bool x_window_size(SDL_Window*, int*, int*) { return false; }
void on_x_connection_lost(SDL_Window*, void (*)()) {}
#endif

}  // namespace host
