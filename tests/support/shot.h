// The shot PNGs a headless run writes, read back.
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

struct Shot {
  int width = 0, height = 0;
  std::string pixels;   // colour indices, row by row
  std::string palette;  // 256 x RGB, 8 bits a component
  std::uint8_t at(int x, int y) const { return static_cast<std::uint8_t>(pixels[static_cast<std::size_t>(y * width + x)]); }
};
Shot ReadShot(const std::string& path);

// The pixels of rows y to y + rows - 1, columns x0 to x1 - 1 of a shot.
std::string ShotBand(const Shot& shot, int x0, int x1, int y, int rows);
// The status line's band of a shot, all columns, CharHeight rows.
std::string StatusOf(const Shot& shot);

// Whether the shot's palette shows colour `index` as the editor shows a
// picture's colour `rgb` (8-bit levels, widened as the shot widens them):
// as that colour; colour 0 too light for the white box and texts (a contrast
// to white below 3:1) as a colour of at least that contrast instead.
bool ShowsColour(const Shot& shot, int index, const std::string& rgb);
// The contrast to white of a shot's colour `index`.
double ContrastToWhite(const Shot& shot, int index);
// Whether the shot shows `text` as the program draws it in colour 255 on
// colour 0 at (x, y): the band of rows y to y + CharHeight, all columns,
// against the same text drawn in process.
bool ShotShows(const Shot& shot, const std::string& text, int x, int y);

}  // namespace test_support
