// GAMEDEV: the picture and palette kit. A mode set, the PCX loader, the
// conversion to planar form, the planar blit and the palette-block load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bitmap.h"
#include "core/pcx.h"

void SetModeX();
// The geometry SetModeX records; BltPlanar takes its row stride from it.
namespace gamedev {
extern int screen_width;
extern int screen_height;
extern int row_bytes;
}  // namespace gamedev

// The longest file LoadPCX reads. A picture of the screen's 320 x 240
// needs under 32 MiB even with the longest scan lines a header allows and
// every byte coded as a run of one.
constexpr std::size_t kMaxPcxFileBytes = std::size_t{64} << 20;
// Reads the file FileName (or the one whose name differs only in letter
// case) and decodes it as DecodePCX does. A longer file than
// kMaxPcxFileBytes is refused unread ("file too large").
LINEAR_BITMAP* LoadPCX(const char* FileName, unsigned char* Palette, const char** why = nullptr);
PLANAR_BITMAP* LinearToPlanar(LINEAR_BITMAP* LinearBM);
void BltPlanar(PLANAR_BITMAP* PlanarBM, int x, int y, std::uint16_t PageOffset);
void SetVGAPaletteBlock(const unsigned char* Palette, int Start, int Length);
