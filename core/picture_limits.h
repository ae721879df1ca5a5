// The largest picture a reader is to take. Every picture format's reader
// compares the size its header gives with these before it allocates
// anything for the pixels, so that a refused picture costs no more than its
// header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

struct PictureLimits {
  unsigned max_width = 0xFFFF;
  unsigned max_height = 0xFFFF;
  std::size_t max_pixels = SIZE_MAX;  // width times height
  bool Fit(unsigned width, unsigned height) const {
    return width <= max_width && height <= max_height && std::size_t{width} * height <= max_pixels;
  }
};

// The largest PNG sheet the programs take: glyphster-fnt cut, and the
// editor through its view. Columns are counted in 16 bits, as the screen
// counts them; the pixels bound the memory that numbering a truecolour
// picture's colours takes (8-bit RGBA rows, four bytes a pixel).
constexpr PictureLimits kSheetLimits{INT16_MAX, UINT16_MAX, std::size_t{1} << 24};

}  // namespace core
