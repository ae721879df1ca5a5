#include "core/ink_columns.h"

#include <cstring>

namespace core {

void InkColumns(const std::uint8_t* first_row, std::size_t stride, std::size_t width, int rows, std::uint8_t* ink) {
  std::memcpy(ink, first_row, width);
  for (int r = 1; r < rows; ++r) {
    const std::uint8_t* __restrict row = first_row + static_cast<std::size_t>(r) * stride;
    std::uint8_t* __restrict out = ink;
    // A plain loop of ORs, which the compiler turns into vector
    // instructions (this file is built with loop vectorising on).
    for (std::size_t c = 0; c < width; ++c) out[c] |= row[c];
  }
}

}  // namespace core
