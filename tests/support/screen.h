// The emulated screen in process: set up as the editor's start-up leaves
// it, and read back as the monitor shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// The display as the editor's start-up leaves it (mode, split screen, two
// pages, colour 255 white), with no host and the UI font loaded from the
// build when `with_font`.
void SetUpScreen(bool with_font = true);

// The screen as the monitor shows it now, 320 x 240 colour indices.
std::vector<std::uint8_t> ScreenNow();
// The colour index at screen pixel (x, y) as the monitor shows it now.
std::uint8_t ScreenPixel(int x, int y);

// All 240 rows of a page of video memory, 320 colour indices a row.
std::string Page(std::uint16_t page);
// The display's 256 palette entries now, 6 bits a component.
std::string Dac();

// The pixels of rows y to y + rows - 1, columns x0 to x1 - 1 of a frame.
std::string Band(const std::vector<std::uint8_t>& frame, int x0, int x1, int y, int rows);
// The same band of a page of video memory.
std::string PageBand(std::uint16_t page, int x0, int x1, int y, int rows);
// How a text printed alone looks: drawn with x_printf in `fg` at (x, y) on
// the hidden page's band (CharHeight rows from y) filled with `bg` first;
// returns that band. The hidden page is scratch for this.
std::string TextBand(const std::string& text, int x, int y, int fg, int bg, int x0 = 0, int x1 = 320);
// The status line as the program prints `text` on it alone: its CharHeight
// rows, as a shot's status band (StatusOf in shot.h) shows them.
std::string ExpectedStatus(const std::string& text);
// The picture area of a frame or a page of 320 columns: the rows above the
// split area.
std::string PictureArea(const std::string& frame);

}  // namespace test_support
