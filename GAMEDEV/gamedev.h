// GAMEDEV: the picture and palette kit. A mode set, the PCX loader, the
// conversion to planar form, the planar blit and the palette-block load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/picture_limits.h"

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
// The geometry SetModeX records; BltPlanar takes its row stride from it.
namespace gamedev {
extern int screen_width;
extern int screen_height;
extern int row_bytes;
}  // namespace gamedev

// What a PCX header says about the picture.
struct PcxSize {
  unsigned width = 0, height = 0;
};
// Checks a PCX header (the first header_bytes bytes of a file of file_bytes
// bytes): the format, a sound size, data enough for that size and the
// caller's limits. Null when the picture can be decoded, else why not
// (PcxTooLarge beyond the limits, with the header's size in *size).
const char* CheckPcxHeader(const unsigned char* header, std::size_t header_bytes, std::size_t file_bytes,
                           const PictureLimits& limits, PcxSize* size);
extern const char PcxTooLarge[];
// Decodes a PCX picture of 8 bits per pixel in one plane, run-length
// encoded, held in data[0..size). On success returns a new bitmap and puts
// its palette into Palette (256 entries of red, green, blue, 0 to 63); on
// failure returns NULL, leaves Palette alone and, when why is given, points
// it at a few words saying why (PcxNoMemory when memory ran out). The
// header is checked first, as CheckPcxHeader does, and the pixels are
// allocated only for a picture within `limits`.
LINEAR_BITMAP* DecodePCX(const unsigned char* data, std::size_t size, unsigned char* Palette, const char** why,
                         const PictureLimits& limits = {}, PcxSize* header_size = nullptr);
extern const char PcxNoMemory[];
// The palette of a PCX file of at least its 128-byte header, as the file
// holds it, 0 to 255: the 256-colour block at the end of a version 5 file,
// else the header's 16 colours and black. DecodePCX's palette is this
// divided by 4.
void PCXColours(const unsigned char* data, std::size_t size, unsigned char* Colours);
// The longest file LoadPCX reads. A picture of the screen's 320 x 240
// needs under 32 MiB even with the longest scan lines a header allows and
// every byte coded as a run of one.
constexpr std::size_t kMaxPcxFileBytes = std::size_t{64} << 20;
// Reads the file FileName and decodes it as DecodePCX does. Its header is
// read and checked first: a longer file than kMaxPcxFileBytes ("file too
// large") or a picture beyond the limits is refused having read no more.
LINEAR_BITMAP* LoadPCX(const char* FileName, unsigned char* Palette, const char** why = nullptr,
                       const PictureLimits& limits = {}, PcxSize* header_size = nullptr);
PLANAR_BITMAP* LinearToPlanar(LINEAR_BITMAP* LinearBM);
void BltPlanar(PLANAR_BITMAP* PlanarBM, int x, int y, std::uint16_t PageOffset);
void SetVGAPaletteBlock(const unsigned char* Palette, int Start, int Length);
// Both kinds of bitmap go back to the heap they came from.
void FreeBitmap(void* bm);
