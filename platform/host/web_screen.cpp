#include "platform/host/web_screen.h"

#include "core/widen.h"
#include "platform/host/web_page.h"
#include "platform/machine/vga.h"

namespace host {

bool WebScreen::show() {
  if (!vga::in_graphics_mode()) return false;
  if (watcher_.look(&changed_) == 0) return false;
  const int w = vga::width(), h = vga::height();
  // The DAC through the one widening, as a shot's palette is: the canvas
  // shows the very colours of the shots.
  std::uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    std::uint8_t r, g, b;
    vga::get_dac(static_cast<std::uint8_t>(i), &r, &g, &b);
    // Canvas image data is R, G, B, A in memory order.
    colours[i] = 0xff000000u | static_cast<std::uint32_t>(core::widen6(b)) << 16 |
                 static_cast<std::uint32_t>(core::widen6(g)) << 8 | core::widen6(r);
  }
  indices_.resize(static_cast<std::size_t>(w));
  rgba_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // Each run of changed rows is one update of the canvas.
  for (int row = 0; row < h;) {
    if (!changed_[static_cast<std::size_t>(row)]) {
      ++row;
      continue;
    }
    const int first = row;
    for (; row < h && changed_[static_cast<std::size_t>(row)]; ++row) {
      vga::scan_out_row(row, indices_.data());
      std::uint32_t* out = rgba_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w);
      for (int x = 0; x < w; ++x) out[x] = colours[indices_[static_cast<std::size_t>(x)]];
    }
    page_show_rows(rgba_.data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(w), w, first,
                   row - first);
  }
  return true;
}

}  // namespace host
