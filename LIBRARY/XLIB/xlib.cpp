#include "LIBRARY/XLIB/xlib.h"

#include <algorithm>

#include "platform/machine/host.h"
#include "platform/machine/retrace.h"
#include "platform/machine/vga.h"

std::int16_t ScrnPhysicalPixelWidth = 0;
std::int16_t ScrnPhysicalHeight = 0;
std::int16_t ScrnLogicalByteWidth = 0;
std::int16_t ScrnLogicalHeight = 0;
std::int16_t SplitScrnVisibleHeight = 0;
std::uint16_t SplitScrnOffs = 0;
std::uint16_t VisiblePageOffs = 0;
std::uint16_t HiddenPageOffs = 0;
std::int16_t SplitScrnScanLine = 0;

namespace {
// Mode 1 is 320 x 240; the others the kit knew are of no use here.
constexpr int kModeWidth = 320;
constexpr int kModeHeight = 240;
bool double_buffered = false;
}  // namespace

void x_set_mode(int /*mode*/, int logical_width) {
  vga::set_mode_x(kModeWidth, kModeHeight);
  ScrnPhysicalPixelWidth = kModeWidth;
  ScrnPhysicalHeight = kModeHeight;
  ScrnLogicalByteWidth = static_cast<std::int16_t>(logical_width / 4);
  ScrnLogicalHeight = kModeHeight;
  vga::set_row_bytes(ScrnLogicalByteWidth);
  SplitScrnVisibleHeight = 0;
  SplitScrnOffs = 0;
  VisiblePageOffs = HiddenPageOffs = 0;
  SplitScrnScanLine = ScrnPhysicalHeight;
  double_buffered = false;
}

void x_set_splitscreen(int line) {
  if (double_buffered) return;  // the split area must come first in memory
  SplitScrnScanLine = static_cast<std::int16_t>(line);
  SplitScrnVisibleHeight = static_cast<std::int16_t>(ScrnPhysicalHeight - line);
  SplitScrnOffs = 0;
  VisiblePageOffs = static_cast<std::uint16_t>(SplitScrnVisibleHeight * ScrnLogicalByteWidth);
  vga::set_line_compare(line);
  vga::set_start_address(VisiblePageOffs);
}

void x_set_doublebuffer(int page_height) {
  double_buffered = true;
  ScrnLogicalHeight = static_cast<std::int16_t>(page_height);
  const std::uint16_t first = static_cast<std::uint16_t>(SplitScrnVisibleHeight * ScrnLogicalByteWidth);
  VisiblePageOffs = first;
  HiddenPageOffs = static_cast<std::uint16_t>(first + page_height * ScrnLogicalByteWidth);
  vga::set_start_address(VisiblePageOffs);
}

void x_page_flip(int x, int y) {
  const std::uint16_t t = VisiblePageOffs;
  VisiblePageOffs = HiddenPageOffs;
  HiddenPageOffs = t;
  vga::set_start_address(static_cast<std::uint16_t>(VisiblePageOffs + y * ScrnLogicalByteWidth + x / 4));
  machine::wait_retrace();  // the new start address is taken at the retrace
}

void x_wait_vsync() { machine::wait_retrace(); }

void x_text_mode() {
  vga::set_text_mode();
  if (machine::Host* h = machine::host()) h->display_closed();
}

void x_rect_fill(int x0, int y0, int x1, int y1, std::uint16_t page, int colour) {
  if (x1 <= x0 || y1 <= y0) return;
  const std::uint8_t c = static_cast<std::uint8_t>(colour);
  // Whole rows of the page follow each other in memory: one fill.
  if ((x0 & 3) == 0 && (x1 & 3) == 0 && (x1 - x0) / 4 == ScrnLogicalByteWidth) {
    vga::fill(static_cast<std::uint16_t>(page + static_cast<unsigned>(ScrnLogicalByteWidth * y0) +
                                         static_cast<unsigned>(x0 >> 2)),
              0xF, c, static_cast<std::size_t>(ScrnLogicalByteWidth) * static_cast<std::size_t>(y1 - y0));
    return;
  }
  // Whole bytes in the middle take all four planes at once, as the kit's
  // map-mask fill does; the ragged ends go with partial masks.
  for (int y = y0; y < y1; ++y) {
    const unsigned row = page + static_cast<unsigned>(ScrnLogicalByteWidth * y);
    int x = x0;
    while (x < x1 && (x & 3)) x_put_pix(x++, y, page, c);
    if (x + 4 <= x1) {
      const int bytes = (x1 - x) / 4;
      vga::fill(static_cast<std::uint16_t>(row + static_cast<unsigned>(x >> 2)), 0xF, c,
                static_cast<std::size_t>(bytes));
      x += 4 * bytes;
    }
    while (x < x1) x_put_pix(x++, y, page, c);
  }
}

void x_set_rgb(std::uint8_t colour, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  vga::set_dac(colour, r, g, b);
}

void x_scale_bm(int x, int y, int w, int h, std::uint16_t page, const unsigned char* bitmap) {
  if (w < 2 || h < 2) return;
  const int sw = bitmap[0], sh = bitmap[1];
  if (sw == 0 || sh == 0) return;
  const unsigned char* pixels = bitmap + 2;
  // Clipped to the page: a pixel past its right edge would land in the next
  // row, one past its last row in the page after it.
  const int r_end = std::min(h, ScrnLogicalHeight - y), c_end = std::min(w, ScrnPhysicalPixelWidth - x);
  for (int r = std::max(0, -y); r < r_end; ++r) {
    const int sy = r * sh / h;
    for (int c = std::max(0, -x); c < c_end; ++c) x_put_pix(x + c, y + r, page, pixels[sy * sw + c * sw / w]);
  }
}
