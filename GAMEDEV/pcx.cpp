// The PCX loader, the planar conversion and the planar blit.
#include <cstring>
#include <string>

#include "GAMEDEV/gamedev.h"
#include "platform/machine/dosfiles.h"
#include "core/heap.h"
#include "platform/machine/vga.h"

const char PcxNoMemory[] = "out of memory";

namespace {
// The 128-byte header, as ZSoft laid it out (16-bit fields little-endian).
constexpr std::size_t kHeaderBytes = 128;
constexpr int kManufacturer = 0, kVersion = 1, kEncoding = 2, kBitsPerPixel = 3;
constexpr int kXMin = 4, kYMin = 6, kXMax = 8, kYMax = 10;
constexpr int kColorMap = 16, kPlanes = 65, kBytesPerLine = 66;
constexpr unsigned char kZSoft = 10;
constexpr unsigned char kRunLength = 1;
// The 256-colour palette block at the end of a version 5 file: a marker
// byte, then 256 entries of red, green, blue.
constexpr unsigned char kPaletteVersion = 5;
constexpr unsigned char kPaletteMarker = 12;
constexpr std::size_t kPaletteBytes = 768;
// A byte with both top bits set starts a run: its low six bits count the
// repeats of the byte that follows.
constexpr unsigned char kRunFlag = 0xC0;
constexpr unsigned kMaxRun = 0x3F;

unsigned Word(const unsigned char* p) { return p[0] | (p[1] << 8); }

LINEAR_BITMAP* Fail(const char** why, const char* reason) {
  if (why) *why = reason;
  return nullptr;
}
}  // namespace

LINEAR_BITMAP* DecodePCX(const unsigned char* data, std::size_t size, unsigned char* Palette, const char** why) {
  if (size < kHeaderBytes) return Fail(why, "short header");
  const unsigned char* h = data;
  if (h[kManufacturer] != kZSoft) return Fail(why, "not a PCX file");
  if (h[kBitsPerPixel] != 8 || h[kPlanes] != 1) return Fail(why, "not 8 bits in one plane");
  if (h[kEncoding] != kRunLength) return Fail(why, "not run-length encoded");
  const unsigned x0 = Word(h + kXMin), y0 = Word(h + kYMin), x1 = Word(h + kXMax), y1 = Word(h + kYMax);
  if (x1 < x0 || y1 < y0 || x1 - x0 + 1 > 0xFFFF || y1 - y0 + 1 > 0xFFFF) return Fail(why, "bad picture size");
  const std::size_t width = x1 - x0 + 1, height = y1 - y0 + 1;
  const std::size_t line = Word(h + kBytesPerLine);
  if (line < width) return Fail(why, "bad line length");

  // The data are one stream of scan lines, each `line` bytes, of which the
  // first `width` are pixels; it ends with the picture's last pixel. A run
  // pair of two bytes gives at most 63 of them, so the file bounds the size.
  const std::size_t stream = (height - 1) * line + width;
  const std::size_t coded = size - kHeaderBytes;
  if (stream > coded / 2 * kMaxRun + coded % 2) return Fail(why, "larger than its data");

  LINEAR_BITMAP* bm = static_cast<LINEAR_BITMAP*>(machine::heap_alloc(sizeof(LINEAR_BITMAP) + width * height));
  if (!bm) return Fail(why, PcxNoMemory);
  bm->Width = static_cast<std::uint16_t>(width);
  bm->Height = static_cast<std::uint16_t>(height);
  bm->OriginX = bm->OriginY = 0;
  unsigned char* row = BitmapData(bm);

  // A run reaching past the end of a scan line goes on into the next; the
  // pad bytes beyond the width are dropped.
  const unsigned char* p = data + kHeaderBytes;
  const unsigned char* const end = data + size;
  std::size_t left = stream, col = 0;
  while (left > 0) {
    if (p == end) {
      machine::heap_free(bm);
      return Fail(why, "data end early");
    }
    std::size_t count = 1;
    unsigned char value = *p++;
    if ((value & kRunFlag) == kRunFlag) {
      count = value & kMaxRun;
      if (p == end) {
        machine::heap_free(bm);
        return Fail(why, "data end early");
      }
      value = *p++;
    }
    if (count > left) count = left;
    left -= count;
    if (col + count < width) {
      // Most runs stay inside one line's pixels.
      if (count == 1)
        row[col] = value;
      else
        std::memset(row + col, value, count);
      col += count;
      continue;
    }
    while (count > 0) {
      const std::size_t span = count < line - col ? count : line - col;
      if (col < width) std::memset(row + col, value, (col + span < width ? col + span : width) - col);
      col += span;
      count -= span;
      if (col == line) {
        col = 0;
        row += width;
      }
    }
  }

  // Components are 0 to 255 in the file, 0 to 63 for the display.
  const unsigned char* pal = nullptr;
  if (h[kVersion] == kPaletteVersion && size >= kPaletteBytes + 1 && data[size - kPaletteBytes - 1] == kPaletteMarker)
    pal = data + size - kPaletteBytes;
  for (std::size_t i = 0; i < kPaletteBytes; ++i) {
    if (pal)
      Palette[i] = static_cast<unsigned char>(pal[i] / 4);
    else
      Palette[i] = i < 48 ? static_cast<unsigned char>(h[kColorMap + i] / 4) : 0;
  }
  return bm;
}

LINEAR_BITMAP* LoadPCX(const char* FileName, unsigned char* Palette, const char** why) {
  const std::string name = machine::resolve_name(FileName);
  const int f = machine::file_open(name.c_str(), 0);
  if (f < 0) return Fail(why, "cannot be opened");
  // The header first: what is not a file of bytes fails here, before its
  // size is asked.
  unsigned char header[kHeaderBytes];
  const std::size_t got = machine::file_read(f, header, kHeaderBytes);
  if (got < kHeaderBytes) {
    machine::file_close(f);
    return DecodePCX(header, got, Palette, why);
  }
  const long size = machine::file_seek(f, 0, 2);
  if (size < static_cast<long>(kHeaderBytes) || machine::file_seek(f, 0, 0) != 0) {
    machine::file_close(f);
    return Fail(why, "cannot be read");
  }
  // A larger file is no picture anyone drew; reading it whole would end the
  // editor for want of memory.
  if (static_cast<unsigned long>(size) > kMaxPcxFileBytes) {
    machine::file_close(f);
    return Fail(why, "file too large");
  }
  unsigned char* bytes = static_cast<unsigned char*>(machine::heap_alloc(static_cast<std::size_t>(size)));
  if (!bytes) {
    machine::file_close(f);
    return Fail(why, PcxNoMemory);
  }
  const std::size_t read = machine::file_read(f, bytes, static_cast<std::size_t>(size));
  machine::file_close(f);
  LINEAR_BITMAP* bm = read == static_cast<std::size_t>(size) ? DecodePCX(bytes, read, Palette, why)
                                                             : Fail(why, "cannot be read");
  machine::heap_free(bytes);
  return bm;
}

PLANAR_BITMAP* LinearToPlanar(LINEAR_BITMAP* LinearBM) {
  const std::size_t width = LinearBM->Width, height = LinearBM->Height;
  const std::size_t plane_row = (width + 3) / 4;
  const std::size_t plane = plane_row * height;
  PLANAR_BITMAP* bm = static_cast<PLANAR_BITMAP*>(machine::heap_alloc(sizeof(PLANAR_BITMAP) + 4 * plane));
  if (!bm) return nullptr;
  bm->Width = static_cast<std::uint16_t>(plane_row);
  bm->Height = LinearBM->Height;
  bm->OriginX = LinearBM->OriginX;
  bm->OriginY = LinearBM->OriginY;
  const unsigned char* from = BitmapData(LinearBM);
  unsigned char* to = BitmapData(bm);
  for (std::size_t p = 0; p < 4; ++p)
    for (std::size_t r = 0; r < height; ++r)
      for (std::size_t c = 0; c < plane_row; ++c) {
        const std::size_t px = 4 * c + p;
        to[p * plane + r * plane_row + c] = px < width ? from[r * width + px] : 0;
      }
  return bm;
}

void BltPlanar(PLANAR_BITMAP* PlanarBM, int x, int y, std::uint16_t PageOffset) {
  const int left = x - PlanarBM->OriginX, top = y - PlanarBM->OriginY;
  const int plane_row = PlanarBM->Width, height = PlanarBM->Height;
  const unsigned char* data = BitmapData(PlanarBM);
  for (int p = 0; p < 4; ++p)
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < plane_row; ++c) {
        const unsigned char v = *data++;
        if (v == 0) continue;
        const int px = left + 4 * c + p;
        const unsigned offset = PageOffset + static_cast<unsigned>(gamedev::row_bytes * (top + r) + (px >> 2));
        vga::write(static_cast<std::uint16_t>(offset), 1u << (px & 3), v);
      }
}

void FreeBitmap(void* bm) { machine::heap_free(bm); }
