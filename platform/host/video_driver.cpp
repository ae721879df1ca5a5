#include "platform/host/video_driver.h"

#include <cstdlib>

#include "platform/host/sdl_library.h"

namespace machine {

bool start_video(std::string* reason) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) {
    if (sdl::SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    *reason = sdl::SDL_GetError();
    return false;
  }
  *reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  for (int i = 0; i < sdl::SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = sdl::SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev" || name == "KMSDRM") continue;
    // Without their variable these only print complaints and fail.
    if (name == "x11" && !std::getenv("DISPLAY")) continue;
    if (name == "wayland" && !std::getenv("WAYLAND_DISPLAY")) continue;
    sdl::SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (sdl::SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    *reason = sdl::SDL_GetError();
  }
  return false;
}

}  // namespace machine
