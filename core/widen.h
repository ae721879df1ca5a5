// The one widening of a 6-bit colour component (the DAC's and the font
// files' palettes) to the 8 bits a monitor, a PNG or a BMFont page shows.
#pragma once

#include <cstdint>

namespace core {

// Only the low six bits count; their top two bits repeat below them, so 0
// stays 0 and 63 becomes 255.
constexpr std::uint8_t widen6(std::uint8_t v) {
  v &= 63;
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

}  // namespace core
