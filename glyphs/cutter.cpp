// Drawing and capturing records, the character prompt and the manual cutter.
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "editor/editor.h"
#include "editor/screen.h"
#include "glyphs/glyphs.h"
#include "platform/machine/keyboard.h"

namespace {
// Where the character prompt sits on the result screen.
constexpr int kPromptRow = 190;
constexpr int kPromptColumn = 10;
constexpr int kTypedColumn = 122;
}  // namespace

void PutSprite(std::int16_t i, std::int16_t j, std::uint16_t Offset, const core::Sprite* sprite) {
  const int sizex = sprite[0], sizey = sprite[1];
  const core::Sprite* pixel = sprite + 2;
  for (int r = 0; r < sizey; ++r)
    for (int c = 0; c < sizex; ++c) x_put_pix(i + c, j + r, Offset, *pixel++);
}

void CaptureSprite(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1, std::uint8_t ch) {
  // Each pixel read from the picture is also put on the hidden page at its
  // place, which builds the result screen.
  core::Sprite* record = core::MakeSprite(static_cast<std::int16_t>(x1 - x + 1), static_cast<std::int16_t>(y1 - y + 1),
                              [x, y](std::int16_t c, std::int16_t r) {
                                const std::uint8_t colour = x_get_pix(x + c, y + r, VisiblePageOffs);
                                x_put_pix(x + c, y + r, HiddenPageOffs, colour);
                                return colour;
                              });
  SetGlyph(ch, record);
}

void GrabSprite(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1) {
  x_bgprintf(kPromptColumn, kPromptRow, HiddenPageOffs, 255, 0, "Enter Letter: ");
  // Every key selects a slot; an extended key files under 0.
  const std::uint8_t ch = machine::read_key();
  x_bgprintf(kTypedColumn, kPromptRow, HiddenPageOffs, 255, 0, "%c  ", ch);
  CaptureSprite(x, y, x1, y1, ch);
}

void ClearResultScreen() { ClearPictureArea(HiddenPageOffs); }

void ShowResultScreen() {
  x_page_flip(0, 0);
  machine::read_key();
  x_page_flip(0, 0);
}

void ManualCutter() {
  ClearResultScreen();
  GrabSprite(static_cast<std::int16_t>(x + 1), static_cast<std::int16_t>(y + 1),
             static_cast<std::int16_t>(x + RecLength - 2), static_cast<std::int16_t>(y + RecWidth - 1));
  ShowResultScreen();
}
