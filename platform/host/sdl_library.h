// SDL, loaded when a window is opened, not with the program: headless runs
// then start without loading SDL and the fifty libraries it links. The
// window host calls SDL through these pointers, which have the names of
// SDL's functions inside namespace host::sdl.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

#define GLYPHSTER_SDL_FUNCTIONS(X) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyWindow) \
  X(SDL_FillRect) \
  X(SDL_GetDisplayUsableBounds) \
  X(SDL_GetError) \
  X(SDL_GetNumVideoDrivers) \
  X(SDL_GetVideoDriver) \
  X(SDL_GetWindowFlags) \
  X(SDL_GetWindowSize) \
  X(SDL_GetWindowSurface) \
  X(SDL_GetWindowWMInfo) \
  X(SDL_HasEvents) \
  X(SDL_Init) \
  X(SDL_LockSurface) \
  X(SDL_MapRGB) \
  X(SDL_PollEvent) \
  X(SDL_Quit) \
  X(SDL_SetHint) \
  X(SDL_SetWindowFullscreen) \
  X(SDL_SetWindowMinimumSize) \
  X(SDL_ShowCursor) \
  X(SDL_StartTextInput) \
  X(SDL_UnlockSurface) \
  X(SDL_UpdateWindowSurface) \
  X(SDL_UpdateWindowSurfaceRects) \
  X(SDL_WaitEventTimeout)

namespace host::sdl {

#define GLYPHSTER_SDL_POINTER(name) extern decltype(&::name) name;
GLYPHSTER_SDL_FUNCTIONS(GLYPHSTER_SDL_POINTER)
#undef GLYPHSTER_SDL_POINTER
// Only in newer SDL (2.26): null where the library lacks it.
extern void (*SDL_GetWindowSizeInPixels)(SDL_Window*, int*, int*);

// Loads the system's SDL2 once; false with *reason when it cannot be had.
bool load(std::string* reason);

}  // namespace host::sdl
