#include "platform/host/window_screen.h"

#include <algorithm>
#include <cstring>

#include "core/widen.h"
#include "platform/host/sdl_library.h"
#include "platform/host/x_display.h"
#include "platform/machine/vga.h"

namespace host {

namespace {
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
}  // namespace

void WindowScreen::place(const SDL_Surface* surface) {
  Placement p;
  int ww = 0, wh = 0;
  sdl::SDL_GetWindowSize(window_, &ww, &wh);
  if (x_window_size(window_, &p.width, &p.height)) {
    // X reports the pointer in the window's pixels.
  } else {
    p.width = ww;
    p.height = wh;
    if (sdl::SDL_GetWindowSizeInPixels) sdl::SDL_GetWindowSizeInPixels(window_, &p.width, &p.height);
    if (ww > 0) p.pointer_x = static_cast<double>(p.width) / ww;
    if (wh > 0) p.pointer_y = static_cast<double>(p.height) / wh;
  }
  // Only what the surface holds can be shown.
  if (surface) {
    p.width = std::min(p.width, surface->w);
    p.height = std::min(p.height, surface->h);
  }
  p.scale = std::max(1, std::min(p.width / kScreenWidth, p.height / kScreenHeight));
  p.x = (p.width - kScreenWidth * p.scale) / 2;
  p.y = (p.height - kScreenHeight * p.scale) / 2;
  at_ = p;
  placed_ = true;
}

void WindowScreen::to_screen(int wx, int wy, int* sx, int* sy) {
  if (!placed_ || stale_) place(sdl::SDL_GetWindowSurface(window_));
  const auto to = [&](int v, double ratio, int offset, int limit) {
    const long s = static_cast<long>(v * ratio) - offset;
    const long pixel = s < 0 ? -1 : s / at_.scale;
    return static_cast<int>(std::clamp<long>(pixel, 0, limit - 1));
  };
  *sx = to(wx, at_.pointer_x, at_.x, kScreenWidth);
  *sy = to(wy, at_.pointer_y, at_.y, kScreenHeight);
}

void WindowScreen::map_palette(const SDL_Surface* surface) {
  if (palette_ == vga::palette_generation() && format_ == surface->format) return;
  for (int i = 0; i < 256; ++i) {
    std::uint8_t r, g, b;
    vga::get_dac(static_cast<std::uint8_t>(i), &r, &g, &b);
    colours_[i] = sdl::SDL_MapRGB(surface->format, core::widen6(r), core::widen6(g), core::widen6(b));
  }
  palette_ = vga::palette_generation();
  format_ = surface->format;
}

void WindowScreen::draw(SDL_Surface* surface, int row, int x0, int x1) {
  const int scale = at_.scale, bpp = surface->format->BytesPerPixel;
  const std::size_t pitch = static_cast<std::size_t>(surface->pitch);
  auto* first = static_cast<std::uint8_t*>(surface->pixels) + pitch * static_cast<std::size_t>(at_.y + row * scale) +
                static_cast<std::size_t>((at_.x + x0 * scale) * bpp);
  if (bpp == 4) {
    auto* out = reinterpret_cast<std::uint32_t*>(first);
    for (int x = x0; x <= x1; ++x) {
      const std::uint32_t c = colours_[indices_[static_cast<std::size_t>(x)]];
      for (int i = 0; i < scale; ++i) *out++ = c;
    }
  } else {
    std::uint8_t* out = first;
    for (int x = x0; x <= x1; ++x) {
      const std::uint32_t c = colours_[indices_[static_cast<std::size_t>(x)]];
      for (int i = 0; i < scale; ++i, out += bpp) std::memcpy(out, &c, static_cast<std::size_t>(bpp));
    }
  }
  // The other lines of the zoomed row are copies of the first.
  const std::size_t bytes = static_cast<std::size_t>((x1 - x0 + 1) * scale * bpp);
  for (int i = 1; i < scale; ++i) std::memcpy(first + pitch * static_cast<std::size_t>(i), first, bytes);
}

bool WindowScreen::show() {
  if (!vga::in_graphics_mode()) return false;
  SDL_Surface* surface = nullptr;
  if (!(sdl::SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)))
    surface = sdl::SDL_GetWindowSurface(window_);
  if (!surface || surface->format->BytesPerPixel > 4) {
    // Nothing to draw into: the frame is only looked at, to tell whether it
    // changed, and drawn whole when it can be again.
    stale_ = true;
    return watcher_.look(&changed_) > 0;
  }
  // A new surface (SDL makes one when the window's size changes), or a new
  // size of the screen: nothing of what was shown counts.
  const std::size_t screen_pixels = static_cast<std::size_t>(vga::width()) * static_cast<std::size_t>(vga::height());
  if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_ || shown_.size() != screen_pixels)
    stale_ = true;
  surface_ = surface;
  surface_w_ = surface->w;
  surface_h_ = surface->h;
  const bool whole = stale_;
  if (whole) {
    place(surface);
    watcher_.forget();
  }
  if (watcher_.look(&changed_) == 0 && !whole) return false;
  stale_ = false;
  if (SDL_MUSTLOCK(surface) && sdl::SDL_LockSurface(surface) != 0) {
    stale_ = true;
    return false;
  }
  // New colours change pixels whose indices stay.
  const bool recolour = palette_ != vga::palette_generation() || format_ != surface->format;
  map_palette(surface);
  const int h = vga::height(), scale = at_.scale;
  // The screen must fit what is drawn into; the zoom is at least 1.
  const bool fits = at_.x >= 0 && at_.y >= 0 && vga::width() * scale <= surface->w - at_.x &&
                    h * scale <= surface->h - at_.y;
  if (whole) {
    // Black around the screen; the screen itself is all drawn below.
    const Uint32 black = sdl::SDL_MapRGB(surface->format, 0, 0, 0);
    if (!fits) {
      sdl::SDL_FillRect(surface, nullptr, black);
    } else {
      const int sw = vga::width() * scale, sh = h * scale;
      const SDL_Rect around[] = {{0, 0, surface->w, at_.y},
                                 {0, at_.y + sh, surface->w, surface->h - at_.y - sh},
                                 {0, at_.y, at_.x, sh},
                                 {at_.x + sw, at_.y, surface->w - at_.x - sw, sh}};
      for (const SDL_Rect& r : around)
        if (r.w > 0 && r.h > 0) sdl::SDL_FillRect(surface, &r, black);
    }
  }
  rects_.clear();
  const int w = vga::width();
  const std::size_t row_size = static_cast<std::size_t>(w);
  if (whole) shown_.assign(row_size * static_cast<std::size_t>(h), 0);
  indices_.resize(row_size);
  if (fits) {
    int last_row = -2;  // of the last rectangle
    for (int row = 0; row < h; ++row) {
      if (!changed_[static_cast<std::size_t>(row)]) continue;
      vga::scan_out_row(row, indices_.data());
      std::uint8_t* shown = shown_.data() + row_size * static_cast<std::size_t>(row);
      int x0 = 0, x1 = w - 1;
      if (!whole && !recolour) {
        // Only the pixels that differ from what the window shows.
        while (x0 < w && indices_[static_cast<std::size_t>(x0)] == shown[x0]) ++x0;
        if (x0 == w) continue;
        while (indices_[static_cast<std::size_t>(x1)] == shown[x1]) --x1;
      }
      std::memcpy(shown + x0, indices_.data() + x0, static_cast<std::size_t>(x1 - x0 + 1));
      draw(surface, row, x0, x1);
      // A row that follows the last rectangle's joins it, as one wider
      // rectangle.
      const SDL_Rect r{at_.x + x0 * scale, at_.y + row * scale, (x1 - x0 + 1) * scale, scale};
      if (!rects_.empty() && last_row == row - 1) {
        SDL_Rect& b = rects_.back();
        const int left = std::min(b.x, r.x), right = std::max(b.x + b.w, r.x + r.w);
        b.x = left;
        b.w = right - left;
        b.h += scale;
      } else {
        rects_.push_back(r);
      }
      last_row = row;
    }
  }
  if (SDL_MUSTLOCK(surface)) sdl::SDL_UnlockSurface(surface);
  if (whole)
    sdl::SDL_UpdateWindowSurface(window_);
  else if (!rects_.empty())
    sdl::SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  return true;
}

}  // namespace host
