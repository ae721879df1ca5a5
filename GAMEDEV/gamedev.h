// GAMEDEV: the picture and palette kit. A mode set, the PCX loader, the
// conversion to planar form, the planar blit and the palette-block load.
#pragma once

#include <cstdint>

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

void SetModeX();
// Reads a 256-colour PCX picture; its palette goes to Palette (256 entries
// of red, green, blue, 0 to 63). NULL when it cannot be read.
LINEAR_BITMAP* LoadPCX(const char* FileName, unsigned char* Palette);
PLANAR_BITMAP* LinearToPlanar(LINEAR_BITMAP* LinearBM);
void BltPlanar(PLANAR_BITMAP* PlanarBM, int x, int y, std::uint16_t PageOffset);
void SetVGAPaletteBlock(const unsigned char* Palette, int Start, int Length);
// Both kinds of bitmap go back to the heap they came from.
void FreeBitmap(void* bm);
