/*
 * Defines the SDL function pointers and fills them from the shared library at run time. One macro
 * list is expanded twice, to define each pointer and to look it up, so load must have returned
 * true before they are called.
 */
#include "platform/host/sdl_library.h"

#include <dlfcn.h>

namespace host::sdl {

#define GLYPHSTER_SDL_POINTER(name) decltype(&::name) name = nullptr;
GLYPHSTER_SDL_FUNCTIONS(GLYPHSTER_SDL_POINTER)
#undef GLYPHSTER_SDL_POINTER
void (*SDL_GetWindowSizeInPixels)(SDL_Window*, int*, int*) = nullptr;

bool load(std::string* reason) {
  static bool loaded = false;
  if (loaded) return true;
  void* lib = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    const char* e = ::dlerror();
    *reason = e ? e : "SDL2 cannot be loaded";
    return false;
  }
#define GLYPHSTER_SDL_LOAD(name)                                \
  name = reinterpret_cast<decltype(name)>(::dlsym(lib, #name)); \
  if (!name) {                                                  \
    *reason = "the SDL2 library has no " #name;                 \
    return false;                                               \
  }
  // The first missing name returns false before loaded is set, so a later call tries again.
  GLYPHSTER_SDL_FUNCTIONS(GLYPHSTER_SDL_LOAD)
#undef GLYPHSTER_SDL_LOAD
  SDL_GetWindowSizeInPixels =
      reinterpret_cast<decltype(SDL_GetWindowSizeInPixels)>(::dlsym(lib, "SDL_GetWindowSizeInPixels"));
  loaded = true;
  return true;
}

}  // namespace host::sdl
