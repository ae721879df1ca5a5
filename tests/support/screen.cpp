/*
 * Sets up the emulated screen for tests and copies parts of it out as byte strings to compare.
 * Band cuts from a scanned-out frame and PageBand reads a page in video memory; both go row by
 * row, so their results for equal areas compare directly. TextBand and ExpectedStatus draw the
 * expected text themselves and read it back.
 */
#include "tests/support/screen.h"

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/vga.h"
#include "tests/support/files.h"
#include "tests/support/screen_layout.h"

namespace test_support {

void SetUpScreen(bool with_font) {
  machine::set_host(nullptr);
  machine::keyboard_clear();
  x_set_mode(1, 320);
  x_set_splitscreen(ScrnPhysicalHeight - layout::kSplitRows);
  x_set_doublebuffer(240);
  x_text_init();
  if (with_font) {
    // Static, so the bytes passed to x_register_userfont outlive this call; the file is read once.
    static std::string image = ReadFile(GLYPHSTER_UI_FONT_PATH);
    image.resize(4100);
    x_register_userfont(reinterpret_cast<const unsigned char*>(image.data()));
    x_set_font(USER_FONT);
  }
  x_set_rgb(255, 255, 255, 255);
}

std::vector<std::uint8_t> ScreenNow() {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(vga::width() * vga::height()));
  vga::scan_out(frame.data());
  return frame;
}

// Scans out the whole frame for every pixel asked; for many pixels, take ScreenNow once.
std::uint8_t ScreenPixel(int x, int y) {
  static std::vector<std::uint8_t> frame;
  frame.resize(static_cast<std::size_t>(vga::width() * vga::height()));
  vga::scan_out(frame.data());
  return frame[static_cast<std::size_t>(y * vga::width() + x)];
}

std::string Page(std::uint16_t page) { return PageBand(page, 0, layout::kScreenWidth, 0, layout::kScreenHeight); }

std::string Dac() {
  std::string d;
  for (int i = 0; i < 256; ++i) {
    std::uint8_t c[3];
    vga::get_dac(static_cast<std::uint8_t>(i), &c[0], &c[1], &c[2]);
    // Entry i starts at byte 3 * i of the 768.
    d.append(reinterpret_cast<const char*>(c), 3);
  }
  return d;
}

// x1 is exclusive, and the frame's rows must be layout::kScreenWidth wide.
std::string Band(const std::vector<std::uint8_t>& frame, int x0, int x1, int y, int rows) {
  std::string band;
  for (int r = y; r < y + rows; ++r)
    for (int c = x0; c < x1; ++c)
      band += static_cast<char>(frame[static_cast<std::size_t>(r * layout::kScreenWidth + c)]);
  return band;
}

std::string PageBand(std::uint16_t page, int x0, int x1, int y, int rows) {
  std::string band;
  for (int r = y; r < y + rows; ++r)
    for (int c = x0; c < x1; ++c) band += static_cast<char>(x_get_pix(c, r, page));
  return band;
}

std::string TextBand(const std::string& text, int x, int y, int fg, int bg, int x0, int x1) {
  // Clears the band first, so old pixels of the hidden page do not show between the letters. What
  // was there is lost.
  x_rect_fill(x0, y, x1, y + CharHeight, HiddenPageOffs, bg);
  x_printf(x, y, HiddenPageOffs, fg, "%s", text.c_str());
  return PageBand(HiddenPageOffs, x0, x1, y, CharHeight);
}

std::string ExpectedStatus(const std::string& text) {
  // Resets the screen, so a test must copy the screen it wants to compare beforehand.
  SetUpScreen();
  return TextBand(text, layout::kStatusX, layout::kStatusRow, 255, 0);
}

std::string PictureArea(const std::string& frame) {
  return frame.substr(0, std::size_t{layout::kPictureRows} * layout::kScreenWidth);
}

}  // namespace test_support
