// The emulated monitor in the window: the screen at the largest whole zoom
// that fits the size the window really has, centred, black around it. Only
// the rows that changed are scanned out, and of them only the pixels that
// differ from what the window shows are scaled straight into the window's
// surface and sent to the display.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <vector>

#include "platform/machine/frame_watcher.h"

namespace host {

class WindowScreen {
 public:
  explicit WindowScreen(SDL_Window* window) : window_(window) {}

  // The window changed size or lost its contents: the size is asked again
  // and the next show() draws everything.
  void invalidate() { stale_ = true; }
  // Shows what changed since the last show(). Whether the frame changed
  // (or was drawn whole); a hidden window's frame is only compared.
  bool show();
  // The screen pixel under window position (wx, y), clamped to the screen.
  void to_screen(int wx, int wy, int* sx, int* sy);

 private:
  struct Placement {
    int scale = 1, x = 0, y = 0;
    int width = 0, height = 0;  // the window's pixels
    double pointer_x = 1, pointer_y = 1;  // window positions to pixels
  };
  void place(const SDL_Surface* surface);
  void map_palette(const SDL_Surface* surface);
  // Scales pixels x0 to x1 of `row` (in indices_) into the surface.
  void draw(SDL_Surface* surface, int row, int x0, int x1);

  SDL_Window* window_;
  Placement at_;
  bool placed_ = false;
  bool stale_ = true;  // everything must be drawn, the size asked again
  vga::FrameWatcher watcher_;
  std::vector<std::uint8_t> changed_;
  std::vector<std::uint8_t> indices_;  // one row, scanned out
  std::vector<std::uint8_t> shown_;    // the colour indices in the window
  std::uint32_t colours_[256] = {};  // the DAC in the surface's format
  std::uint64_t palette_ = ~std::uint64_t{0};
  const void* format_ = nullptr;  // of the surface colours_ is for
  const SDL_Surface* surface_ = nullptr;  // the surface last drawn into
  int surface_w_ = 0, surface_h_ = 0;
  std::vector<SDL_Rect> rects_;
};

}  // namespace host
