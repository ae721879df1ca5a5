// XLIB: the Mode X kit. Pages, split screen, pixels, rectangles, palette
// entries, scaled bitmaps, the mouse and DOS file handles. Page handles are
// video-memory offsets; pixel (x, y) of page h is byte h + row*y + x/4 of
// plane x mod 4. Nothing clips to the page.
#pragma once

#include <cstdint>

#include "platform/machine/vga.h"

// Screen geometry, set by x_set_mode, x_set_splitscreen and x_set_doublebuffer.
extern std::int16_t ScrnPhysicalPixelWidth;  // 320
extern std::int16_t ScrnPhysicalHeight;      // 240
extern std::int16_t ScrnLogicalByteWidth;    // bytes of one page row in a plane: 80
extern std::int16_t ScrnLogicalHeight;       // rows of one page: 240
extern std::int16_t SplitScrnVisibleHeight;  // rows of the split area: 38
extern std::uint16_t SplitScrnOffs;          // the split area's handle: 0
extern std::uint16_t VisiblePageOffs;        // the page shown: 3040 after start-up
extern std::uint16_t HiddenPageOffs;         // the other page
extern std::int16_t SplitScrnScanLine;       // first screen row of the split area: 202

// The mouse position in pixels, written by the mouse handler.
extern volatile std::int16_t MouseX;
extern volatile std::int16_t MouseY;

void x_set_mode(int mode, int logical_width);
void x_set_splitscreen(int line);
void x_set_doublebuffer(int page_height);
void x_page_flip(int x, int y);
void x_wait_vsync();
void x_text_mode();

// Every pixel drawn goes through these two; they are inline for the speed
// of the XOR box, text and glyphs.
inline void x_put_pix(int x, int y, std::uint16_t page, int colour) {
  const unsigned offset = page + static_cast<unsigned>(ScrnLogicalByteWidth * y) + static_cast<unsigned>(x >> 2);
  vga::write_plane(static_cast<std::uint16_t>(offset), x & 3, static_cast<std::uint8_t>(colour));
}
inline std::uint8_t x_get_pix(int x, int y, std::uint16_t page) {
  const unsigned offset = page + static_cast<unsigned>(ScrnLogicalByteWidth * y) + static_cast<unsigned>(x >> 2);
  return vga::read(static_cast<std::uint16_t>(offset), x & 3);
}
void x_rect_fill(int x0, int y0, int x1, int y1, std::uint16_t page, int colour);
void x_set_rgb(std::uint8_t colour, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// A record stretched to w x h pixels at (x, y), clipped to the page.
void x_scale_bm(int x, int y, int w, int h, std::uint16_t page, const unsigned char* bitmap);

int x_mouse_init();
void x_mouse_window(int x0, int y0, int x1, int y1);
void x_mouse_remove();

int f_open(const char* name, int mode);
unsigned f_read(int handle, void* buffer, unsigned count);
unsigned f_readfar(int handle, void* buffer, unsigned count);
unsigned f_write(int handle, const void* buffer, unsigned count);
unsigned f_writefar(int handle, const void* buffer, unsigned count);
long f_seek(int handle, long offset, int origin);
int f_close(int handle);
