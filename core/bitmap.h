// The bitmap blocks pictures are held in: decoded linear, or planar for the
// Mode X blit.
#pragma once

#include <cstdint>

namespace core {

// A bitmap is one block: this header, then its pixel bytes.
struct LINEAR_BITMAP {
  std::uint16_t Width, Height;  // pixels
  std::int16_t OriginX, OriginY;
};
// Width counts the bytes of one plane row: pixels rounded up to a multiple
// of four, divided by four. The data hold plane 0 (x mod 4 = 0), then planes
// 1, 2 and 3, each Height rows of Width bytes; pad pixels are 0.
struct PLANAR_BITMAP {
  std::uint16_t Width, Height;
  std::int16_t OriginX, OriginY;
};

inline unsigned char* BitmapData(LINEAR_BITMAP* bm) { return reinterpret_cast<unsigned char*>(bm + 1); }
inline unsigned char* BitmapData(PLANAR_BITMAP* bm) { return reinterpret_cast<unsigned char*>(bm + 1); }

// Both kinds of bitmap go back to the heap they came from.
void FreeBitmap(void* bm);

}  // namespace core
