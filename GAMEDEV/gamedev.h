// GAMEDEV: the picture and palette kit. A mode set, the PCX loader, the
// conversion to planar form, the planar blit and the palette-block load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bitmap.h"
#include "core/pcx.h"
#include "core/picture.h"
#include "core/picture_limits.h"

void SetModeX();
// The geometry SetModeX records; BltPlanar takes its row stride from it.
namespace gamedev {
extern int screen_width;
extern int screen_height;
extern int row_bytes;
}  // namespace gamedev

// Reads the file FileName and decodes it as a PCX through the one picture
// decoder (core/picture.h), its palette into Palette (256 entries of red,
// green, blue, 0 to 63). Its header is read and checked first: a longer file
// than kMaxPcxFileBytes ("file too large") or a picture beyond the limits is
// refused having read no more. NULL when refused, with *refusal saying why
// (what the file system refuses is a bad file: "cannot be opened", "cannot
// be read", "file too large"); Palette is then left alone.
core::LINEAR_BITMAP* LoadPCX(const char* FileName, unsigned char* Palette, core::PictureRefusal* refusal = nullptr,
                             const core::PictureLimits& limits = {});
// A decoded picture as a bitmap block from the heap, its origin at 0, 0; NULL
// when the heap has no room.
core::LINEAR_BITMAP* PictureBitmap(const core::Picture& picture);
core::PLANAR_BITMAP* LinearToPlanar(core::LINEAR_BITMAP* LinearBM);
void BltPlanar(core::PLANAR_BITMAP* PlanarBM, int x, int y, std::uint16_t PageOffset);
// Draws the part of the bitmap from its pixel (sx, sy), at most w x h pixels
// and no more than it holds, with that pixel at (x, y) of the page; pixels of
// value 0 are not drawn. For a picture larger than the page, shown a part at
// a time.
void BltPlanarPart(core::PLANAR_BITMAP* PlanarBM, int sx, int sy, int w, int h, int x, int y, std::uint16_t PageOffset);
void SetVGAPaletteBlock(const unsigned char* Palette, int Start, int Length);
