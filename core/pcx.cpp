#include "core/pcx.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace core {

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

PictureRefusal Refuse(PictureRefusal::Why why, const char* reason = "", unsigned width = 0, unsigned height = 0) {
  PictureRefusal r;
  r.why = why;
  r.kind = PictureKind::kPcx;
  r.width = width;
  r.height = height;
  std::snprintf(r.reason, sizeof r.reason, "%s", reason);
  return r;
}

// The palette of a PCX file of at least its 128-byte header, as the file
// holds it, 0 to 255.
void Colours(const unsigned char* data, std::size_t size, unsigned char* colours) {
  const unsigned char* h = data;
  const unsigned char* pal = nullptr;
  if (h[kVersion] == kPaletteVersion && size >= kPaletteBytes + 1 && data[size - kPaletteBytes - 1] == kPaletteMarker)
    pal = data + size - kPaletteBytes;
  for (std::size_t i = 0; i < kPaletteBytes; ++i) colours[i] = pal ? pal[i] : i < 48 ? h[kColorMap + i] : 0;
}
}  // namespace

PictureRefusal JudgePcxHeader(const unsigned char* header, std::size_t header_bytes, std::size_t file_bytes,
                              const PictureLimits& limits) {
  if (header_bytes < kHeaderBytes || file_bytes < kHeaderBytes) return Refuse(PictureRefusal::kBad, "short header");
  const unsigned char* h = header;
  if (h[kManufacturer] != kZSoft) return Refuse(PictureRefusal::kBad, "not a PCX file");
  if (h[kBitsPerPixel] != 8 || h[kPlanes] != 1) return Refuse(PictureRefusal::kBad, "not 8 bits in one plane");
  if (h[kEncoding] != kRunLength) return Refuse(PictureRefusal::kBad, "not run-length encoded");
  const unsigned x0 = Word(h + kXMin), y0 = Word(h + kYMin), x1 = Word(h + kXMax), y1 = Word(h + kYMax);
  if (x1 < x0 || y1 < y0 || x1 - x0 + 1 > 0xFFFF || y1 - y0 + 1 > 0xFFFF)
    return Refuse(PictureRefusal::kBad, "bad picture size");
  const unsigned width = x1 - x0 + 1, height = y1 - y0 + 1;
  const std::size_t line = Word(h + kBytesPerLine);
  if (line < width) return Refuse(PictureRefusal::kBad, "bad line length");

  // The data are one stream of scan lines, each `line` bytes, of which the
  // first `width` are pixels; it ends with the picture's last pixel. A run
  // pair of two bytes gives at most 63 of them, so the file bounds the size.
  const std::size_t stream = (std::size_t{height} - 1) * line + width;
  const std::size_t coded = file_bytes - kHeaderBytes;
  if (stream > coded / 2 * kMaxRun + coded % 2)
    return Refuse(PictureRefusal::kBad, "larger than its data", width, height);
  if (!limits.Fit(width, height)) return Refuse(PictureRefusal::kTooLarge, "", width, height);
  return PictureRefusal{};
}

PictureRefusal DecodePcxRows(const unsigned char* data, std::size_t size, const PictureLimits& limits,
                             PictureRows* rows) {
  if (PictureRefusal r = JudgePcxHeader(data, size, size, limits)) return r;
  const unsigned char* h = data;
  const std::size_t width = Word(h + kXMax) - Word(h + kXMin) + 1u, height = Word(h + kYMax) - Word(h + kYMin) + 1u;
  const std::size_t line = Word(h + kBytesPerLine);
  const std::size_t stream = (height - 1) * line + width;
  const unsigned w = static_cast<unsigned>(width), ht = static_cast<unsigned>(height);

  rows->Begin(PictureKind::kPcx, w, ht);
  std::vector<unsigned char> pixels(width);
  unsigned char* row = pixels.data();
  unsigned y = 0;

  // A run reaching past the end of a scan line goes on into the next; the
  // pad bytes beyond the width are dropped.
  const unsigned char* p = data + kHeaderBytes;
  const unsigned char* const end = data + size;
  std::size_t left = stream, col = 0;
  while (left > 0) {
    if (p == end) return Refuse(PictureRefusal::kBad, "data end early", w, ht);
    std::size_t count = 1;
    unsigned char value = *p++;
    if ((value & kRunFlag) == kRunFlag) {
      count = value & kMaxRun;
      if (p == end) return Refuse(PictureRefusal::kBad, "data end early", w, ht);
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
        rows->Row(y++, row);
      } else if (col == width && y + 1 == ht) {
        rows->Row(y++, row);  // the stream ends with the last pixel, without the pad bytes
      }
    }
  }

  unsigned char palette8[kPaletteBytes];
  Colours(data, size, palette8);
  rows->End(palette8);
  return PictureRefusal{};
}

}  // namespace core
