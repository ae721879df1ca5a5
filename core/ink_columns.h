// Which columns of a band of picture rows hold ink (any colour but 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// Sets ink[c] non-zero exactly when column c (0 to width - 1) holds a
// non-zero pixel in any of `rows` rows (at least 1) starting at `first_row`,
// rows `stride` bytes apart. The rows are read in memory order, each OR-ed
// into ink[] as a whole, so a tall band of a wide picture costs one pass
// over its bytes.
void InkColumns(const std::uint8_t* first_row, std::size_t stride, std::size_t width, int rows, std::uint8_t* ink);

}  // namespace core
