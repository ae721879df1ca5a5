/*
 * Draws pixels, lines and outlines by XORing a colour into a page of video memory. The figures all
 * go through XOR_Pixel, which holds the page check, so their loops may run past the edges. The
 * limits come from xlib's screen variables, which are 0 until x_set_mode has run; until then
 * nothing is drawn.
 */
#include "LIBRARY/XLIB/GFX.h"

#include "LIBRARY/XLIB/xlib.h"

std::uint8_t XOR_Pixel(std::int16_t x, std::int16_t y, std::uint16_t Offset, std::uint8_t color) {
  // Only inside the page: off it a pixel would wrap into another row or page.
  if (x < 0 || y < 0 || x >= ScrnPhysicalPixelWidth || y >= ScrnLogicalHeight) return 0;
  const std::uint8_t precolor = x_get_pix(x, y, Offset);
  // Colour 12 over 10 stores 6; the same call again makes 6 ^ 12 = 10.
  x_put_pix(x, y, Offset, color ^ precolor);
  return precolor;
}

namespace {
// A remainder of 1 on signed division: negative positions never count.
inline bool odd(int z) { return z % 2 == 1; }
}  // namespace

void XOR_Rectangle(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1, std::uint8_t color,
                   std::uint16_t Offset) {
  // An int counter can pass x1 = 32767 and end the loop, which a 16-bit one never could.
  for (int z = x; z <= x1; ++z)
    if (odd(z)) {
      XOR_Pixel(static_cast<std::int16_t>(z), y, Offset, color);
      XOR_Pixel(static_cast<std::int16_t>(z), y1, Offset, color);
    }
  for (int z = y; z <= y1; ++z)
    if (odd(z)) {
      XOR_Pixel(x, static_cast<std::int16_t>(z), Offset, color);
      XOR_Pixel(x1, static_cast<std::int16_t>(z), Offset, color);
    }
}

void XOR_Rectangle2(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1, std::uint8_t color,
                    std::uint16_t Offset) {
  for (int z = x; z <= x1; ++z) {
    XOR_Pixel(static_cast<std::int16_t>(z), y, Offset, color);
    XOR_Pixel(static_cast<std::int16_t>(z), y1, Offset, color);
  }
  for (int z = y; z <= y1; ++z) {
    XOR_Pixel(x, static_cast<std::int16_t>(z), Offset, color);
    XOR_Pixel(x1, static_cast<std::int16_t>(z), Offset, color);
  }
}

std::uint8_t XOR_HLine(std::int16_t x, std::int16_t y, std::int16_t x1, std::uint8_t color, std::uint16_t Offset) {
  std::uint8_t flag = 0;
  // The loop has no early exit: the whole segment must be drawn even after a coloured pixel has
  // set the flag. Pixels off the page return 0 and do not set it.
  for (int i = x; i <= x1; ++i)
    if (XOR_Pixel(static_cast<std::int16_t>(i), y, Offset, color) != 0) flag = 1;
  return flag;
}

std::uint8_t XOR_VLine(std::int16_t x, std::int16_t y, std::int16_t y1, std::uint8_t color, std::uint16_t Offset) {
  std::uint8_t flag = 0;
  for (int i = y; i <= y1; ++i)
    if (XOR_Pixel(x, static_cast<std::int16_t>(i), Offset, color) != 0) flag = 1;
  return flag;
}
