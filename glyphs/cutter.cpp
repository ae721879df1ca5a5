// Drawing and capturing records, the character prompt and the manual cutter.
#include "LIBRARY/XLIB/xlib.h"
#include "glyphs/glyphs.h"

void PutSprite(std::int16_t i, std::int16_t j, std::uint16_t Offset, const Sprite* sprite) {
  const int sizex = sprite[0], sizey = sprite[1];
  const unsigned char* pixel = sprite + 2;
  for (int r = 0; r < sizey; ++r)
    for (int c = 0; c < sizex; ++c) x_put_pix(i + c, j + r, Offset, *pixel++);
}
void CaptureSprite(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t) {}
void GrabSprite(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void ManualCutter() {}
