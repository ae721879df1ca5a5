#include "platform/host/video_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/host/sdl_library.h"

namespace host {

namespace {
// Xlib reads the locale's Compose table (half a megabyte of text for UTF-8)
// while SDL starts, about a third of the window's start-up. Given a folder
// of the user's own, Xlib keeps the table it read there and later maps it
// in instead of reading it again: Compose and dead keys work the same. The
// folder is the program's in the user's cache, unless XCOMPOSECACHE names
// another; Xlib keeps no such folder for root.
void keep_compose_table() {
  if (std::getenv("XCOMPOSECACHE") || ::getuid() == 0) return;
  std::string dir;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
    dir = cache;
  else if (const char* home = std::getenv("HOME"); home && *home == '/')
    dir = std::string(home) + "/.cache";
  else
    return;
  ::mkdir(dir.c_str(), 0700);
  dir += "/glyphster";
  ::mkdir(dir.c_str(), 0700);
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
    ::setenv("XCOMPOSECACHE", dir.c_str(), 0);
}

// SDL connects to the session bus while it starts (input methods, the
// screen saver). Without DBUS_SESSION_BUS_ADDRESS, D-Bus uses the user's
// bus in XDG_RUNTIME_DIR and, when there is none, forks and runs
// `dbus-launch --autolaunch`, a fifth of the window's start-up, only to
// find no bus or start an empty one. Where neither is set, SDL is given an
// address that refuses at once, for its start only; a session that has a
// bus is left as it is.
class NoBusLaunch {
 public:
  NoBusLaunch() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
      struct stat st;
      if (::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
    }
    set_ = ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1) == 0;
  }
  ~NoBusLaunch() {
    if (set_) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  NoBusLaunch(const NoBusLaunch&) = delete;
  NoBusLaunch& operator=(const NoBusLaunch&) = delete;

 private:
  bool set_ = false;
};
}  // namespace

bool start_video(std::string* reason) {
  keep_compose_table();
  const NoBusLaunch no_bus_launch;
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

}  // namespace host
