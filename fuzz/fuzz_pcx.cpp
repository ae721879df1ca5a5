// The PCX reader against a plain reading of the format: it accepts exactly
// the pictures whose header is sound and whose data hold every pixel, with
// the size the header gives, the same pixels and palette; a refusal says
// why and keeps nothing. Accepted pictures go on
// through the planar form, and onto the page when they fit it, as an import
// takes them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "GAMEDEV/gamedev.h"
#include "LIBRARY/XLIB/xlib.h"
#include "core/heap.h"
#include "core/picture.h"

namespace {

constexpr std::size_t kHeader = 128;

unsigned Word(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

struct Reading {
  bool ok = false;
  std::size_t width = 0, height = 0, line = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t palette[768] = {};
};

// ZSoft PCX, 8 bits in one plane, run-length coded, read byte by byte.
Reading Read(const std::uint8_t* data, std::size_t size) {
  Reading r;
  if (size < kHeader || data[0] != 10 || data[2] != 1 || data[3] != 8 || data[65] != 1) return r;
  const unsigned x0 = Word(data + 4), y0 = Word(data + 6), x1 = Word(data + 8), y1 = Word(data + 10);
  if (x1 < x0 || y1 < y0) return r;
  r.width = x1 - x0 + 1;
  r.height = y1 - y0 + 1;
  r.line = Word(data + 66);
  if (r.width > 0xFFFF || r.height > 0xFFFF || r.line < r.width) return r;
  // Each line of `line` bytes, of which the first `width` are the pixels;
  // the data end with the last pixel of the last line.
  const std::size_t stream = (r.height - 1) * r.line + r.width;
  // No more than the data can say: 63 pixels for each two bytes.
  if (stream > (size - kHeader) / 2 * 63 + (size - kHeader) % 2) return r;
  r.pixels.assign(r.width * r.height, 0);
  std::size_t at = kHeader, i = 0;
  while (i < stream) {
    if (at == size) return r;
    std::uint8_t value = data[at++];
    std::size_t count = 1;
    if ((value & 0xC0) == 0xC0) {
      count = value & 0x3F;
      if (at == size) return r;
      value = data[at++];
    }
    for (; count > 0 && i < stream; --count, ++i)
      if (i % r.line < r.width) r.pixels[i / r.line * r.width + i % r.line] = value;
  }
  const bool block = data[1] == 5 && size >= 769 && data[size - 769] == 12;
  for (std::size_t k = 0; k < 768; ++k)
    r.palette[k] = block ? data[size - 768 + k] / 4 : k < 48 ? data[16 + k] / 4 : 0;
  r.ok = true;
  return r;
}

void Check(bool good) {
  if (!good) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool screen = [] {
    SetModeX();
    x_set_mode(1, 320);
    x_set_splitscreen(ScrnPhysicalHeight - 38);
    x_set_doublebuffer(240);
    return true;
  }();
  (void)screen;
  const std::size_t live = core::heap_live_blocks();
  std::uint8_t palette[768];
  std::memset(palette, 0xA5, sizeof palette);
  core::Picture picture;
  const core::PictureRefusal refused = core::DecodePicture(data, size, core::PictureFormat::kPcx, {}, &picture);
  const Reading want = Read(data, size);

  if (refused) {
    Check(refused.why == core::PictureRefusal::kBad && refused.reason[0] != '\0' && !want.ok &&
          picture.pixels.empty() && core::heap_live_blocks() == live);
    return 0;
  }
  core::LINEAR_BITMAP* bm = PictureBitmap(picture);
  Check(bm != nullptr);
  std::memcpy(palette, picture.palette, sizeof palette);
  Check(want.ok);
  Check(bm->Width == want.width && bm->Height == want.height && bm->OriginX == 0 && bm->OriginY == 0);
  Check(std::memcmp(core::BitmapData(bm), want.pixels.data(), want.pixels.size()) == 0);
  Check(std::memcmp(palette, want.palette, sizeof palette) == 0);

  core::PLANAR_BITMAP* planar = LinearToPlanar(bm);
  Check(planar != nullptr);
  const std::size_t plane_row = (want.width + 3) / 4, plane = plane_row * want.height;
  Check(planar->Width == plane_row && planar->Height == want.height);
  const std::uint8_t* planes = core::BitmapData(planar);
  for (std::size_t row = 0; row < want.height; ++row)
    for (std::size_t col = 0; col < plane_row * 4; ++col) {
      const std::uint8_t v = planes[col % 4 * plane + row * plane_row + col / 4];
      Check(v == (col < want.width ? want.pixels[row * want.width + col] : 0));
    }
  // An import shows only pictures that fit the page.
  if (want.width <= static_cast<std::size_t>(ScrnPhysicalPixelWidth) &&
      want.height <= static_cast<std::size_t>(ScrnPhysicalHeight)) {
    x_rect_fill(0, 0, ScrnPhysicalPixelWidth, ScrnPhysicalHeight, HiddenPageOffs, 0);
    BltPlanar(planar, 0, 0, HiddenPageOffs);
    for (std::size_t row = 0; row < want.height; ++row)
      for (std::size_t col = 0; col < want.width; ++col)
        Check(x_get_pix(static_cast<int>(col), static_cast<int>(row), HiddenPageOffs) ==
              want.pixels[row * want.width + col]);
  }
  core::FreeBitmap(planar);
  core::FreeBitmap(bm);
  Check(core::heap_live_blocks() == live);
  return 0;
}
