#include "core/pcx.h"

#include <cstring>

#include "core/heap.h"

namespace core {

const char PcxNoMemory[] = "out of memory";
const char PcxTooLarge[] = "larger than the caller takes";

namespace {
// The 128-byte header, as ZSoft laid it out (16-bit fields little-endian).
constexpr std::size_t kHeaderBytes = kPcxHeaderBytes;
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

const char* CheckPcxHeader(const unsigned char* header, std::size_t header_bytes, std::size_t file_bytes,
                           const PictureLimits& limits, PcxSize* size) {
  if (header_bytes < kHeaderBytes || file_bytes < kHeaderBytes) return "short header";
  const unsigned char* h = header;
  if (h[kManufacturer] != kZSoft) return "not a PCX file";
  if (h[kBitsPerPixel] != 8 || h[kPlanes] != 1) return "not 8 bits in one plane";
  if (h[kEncoding] != kRunLength) return "not run-length encoded";
  const unsigned x0 = Word(h + kXMin), y0 = Word(h + kYMin), x1 = Word(h + kXMax), y1 = Word(h + kYMax);
  if (x1 < x0 || y1 < y0 || x1 - x0 + 1 > 0xFFFF || y1 - y0 + 1 > 0xFFFF) return "bad picture size";
  const std::size_t width = x1 - x0 + 1, height = y1 - y0 + 1;
  const std::size_t line = Word(h + kBytesPerLine);
  if (line < width) return "bad line length";

  // The data are one stream of scan lines, each `line` bytes, of which the
  // first `width` are pixels; it ends with the picture's last pixel. A run
  // pair of two bytes gives at most 63 of them, so the file bounds the size.
  const std::size_t stream = (height - 1) * line + width;
  const std::size_t coded = file_bytes - kHeaderBytes;
  if (stream > coded / 2 * kMaxRun + coded % 2) return "larger than its data";
  if (size) *size = {static_cast<unsigned>(width), static_cast<unsigned>(height)};
  if (!limits.Fit(static_cast<unsigned>(width), static_cast<unsigned>(height))) return PcxTooLarge;
  return nullptr;
}

LINEAR_BITMAP* DecodePCX(const unsigned char* data, std::size_t size, unsigned char* Palette, const char** why,
                         const PictureLimits& limits, PcxSize* header_size) {
  PcxSize found;
  if (const char* bad = CheckPcxHeader(data, size, size, limits, &found)) {
    if (header_size) *header_size = found;
    return Fail(why, bad);
  }
  if (header_size) *header_size = found;
  const unsigned char* h = data;
  const std::size_t width = found.width, height = found.height;
  const std::size_t line = Word(h + kBytesPerLine);
  const std::size_t stream = (height - 1) * line + width;

  LINEAR_BITMAP* bm = static_cast<LINEAR_BITMAP*>(core::heap_alloc(sizeof(LINEAR_BITMAP) + width * height));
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
      core::heap_free(bm);
      return Fail(why, "data end early");
    }
    std::size_t count = 1;
    unsigned char value = *p++;
    if ((value & kRunFlag) == kRunFlag) {
      count = value & kMaxRun;
      if (p == end) {
        core::heap_free(bm);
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
  unsigned char rgb[kPaletteBytes];
  PCXColours(data, size, rgb);
  for (std::size_t i = 0; i < kPaletteBytes; ++i) Palette[i] = static_cast<unsigned char>(rgb[i] / 4);
  return bm;
}

void PCXColours(const unsigned char* data, std::size_t size, unsigned char* Colours) {
  const unsigned char* h = data;
  const unsigned char* pal = nullptr;
  if (h[kVersion] == kPaletteVersion && size >= kPaletteBytes + 1 && data[size - kPaletteBytes - 1] == kPaletteMarker)
    pal = data + size - kPaletteBytes;
  for (std::size_t i = 0; i < kPaletteBytes; ++i) Colours[i] = pal ? pal[i] : i < 48 ? h[kColorMap + i] : 0;
}

}  // namespace core
