// The ink-column scan of glyphster-fnt cut: every width around the vector
// sizes, one ink pixel at the band's edges, any bit of a colour counting.
#include <gtest/gtest.h>

#include <vector>

#include "core/ink_columns.h"

namespace {

TEST(InkColumns, MarksExactlyTheColumnsWithInkInTheBand) {
  constexpr int kRows = 5, kTop = 1;  // the band: rows 1 to 5 of 7
  for (std::size_t width : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 1000u}) {
    const std::size_t stride = width + 3;  // rows further apart than the band is wide
    for (std::size_t col : {std::size_t{0}, width / 2, width - 1})
      for (int row : {kTop, kTop + kRows - 1})
        for (std::uint8_t colour : {std::uint8_t{1}, std::uint8_t{0x80}}) {
          std::vector<std::uint8_t> picture(stride * 7, 0);
          // Ink just outside the band: the rows above and below it, and the
          // bytes past its width.
          for (std::size_t c = 0; c < width; ++c) picture[c] = picture[6 * stride + c] = 7;
          for (int r = 0; r < 7; ++r) picture[static_cast<std::size_t>(r) * stride + width] = 9;
          picture[static_cast<std::size_t>(row) * stride + col] = colour;
          std::vector<std::uint8_t> ink(width, 0xAA);
          core::InkColumns(picture.data() + kTop * stride, stride, width, kRows, ink.data());
          for (std::size_t c = 0; c < width; ++c)
            ASSERT_EQ(ink[c] != 0, c == col) << "width " << width << ", ink at column " << col << " row " << row
                                             << ", column " << c;
        }
  }
}

}  // namespace
