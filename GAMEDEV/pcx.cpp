// The PCX loader, the planar conversion and the planar blit.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "GAMEDEV/gamedev.h"
#include "core/heap.h"
#include "core/read_file.h"
#include "platform/machine/dosfiles.h"
#include "platform/machine/vga.h"

namespace {
constexpr std::size_t kHeaderBytes = core::kPcxHeaderBytes;

// Both forms return NULL so that a caller can refuse in one statement; without a refusal to fill,
// the reason is dropped.
core::LINEAR_BITMAP* Fail(core::PictureRefusal* refusal, const char* reason) {
  if (refusal) {
    *refusal = core::PictureRefusal{};
    refusal->why = core::PictureRefusal::kBad;
    // A reason longer than the field is cut, and still ends in a zero.
    std::snprintf(refusal->reason, sizeof refusal->reason, "%s", reason);
  }
  return nullptr;
}

core::LINEAR_BITMAP* Fail(core::PictureRefusal* refusal, const core::PictureRefusal& why) {
  if (refusal) *refusal = why;
  return nullptr;
}
}  // namespace

core::LINEAR_BITMAP* PictureBitmap(const core::Picture& picture) {
  // Header and pixels share one block, so a single release frees both.
  auto* bm = static_cast<core::LINEAR_BITMAP*>(core::heap_alloc(sizeof(core::LINEAR_BITMAP) + picture.pixels.size()));
  if (!bm) return nullptr;
  // The size fields hold 16 bits; a side above 65535 would be cut here while the pixel count was
  // not.
  bm->Width = static_cast<std::uint16_t>(picture.width);
  bm->Height = static_cast<std::uint16_t>(picture.height);
  bm->OriginX = bm->OriginY = 0;
  std::memcpy(core::BitmapData(bm), picture.pixels.data(), picture.pixels.size());
  return bm;
}

core::LINEAR_BITMAP* LoadPCX(const char* FileName, unsigned char* Palette, core::PictureRefusal* refusal,
                             const core::PictureLimits& limits) {
  const int f = machine::file_open(FileName, 0);
  if (f < 0) return Fail(refusal, "cannot be opened");
  // The header first: what is not a file of bytes fails here, before its
  // size is asked, and a picture that cannot be taken is refused before the
  // rest of the file is read.
  unsigned char header[kHeaderBytes];
  const std::size_t got = machine::file_read(f, header, kHeaderBytes);
  std::string bytes;
  // Too short for a header: the bytes that came are passed on to DecodePicture below, so the
  // verdict and its wording come from there.
  if (got < kHeaderBytes) {
    machine::file_close(f);
    bytes.assign(reinterpret_cast<const char*>(header), got);
  } else {
    // Origin 2 is the end of the file, so the result is its size. The seek back to 0 is needed
    // because the header bytes are already consumed and the whole file is read again below.
    const long size = machine::file_seek(f, 0, 2);
    if (size < static_cast<long>(kHeaderBytes) || machine::file_seek(f, 0, 0) != 0) {
      machine::file_close(f);
      return Fail(refusal, "cannot be read");
    }
    // A larger file is no picture anyone drew; reading it whole would end the
    // editor for want of memory.
    if (static_cast<unsigned long>(size) > core::kMaxPcxFileBytes) {
      machine::file_close(f);
      return Fail(refusal, "file too large");
    }
    // A PictureRefusal tests true when it holds a refusal, so the body is the failure path.
    if (const core::PictureRefusal r = core::JudgePictureHeader(header, got, static_cast<std::size_t>(size),
                                                                core::PictureFormat::kPcx, limits)) {
      machine::file_close(f);
      return Fail(refusal, r);
    }
    // The limit is passed to the read as well, so it does not rest only on the size taken earlier.
    const core::ReadResult read =
        core::read_open_file(f, core::kMaxPcxFileBytes, core::Longer::kRefuse, &bytes, nullptr);
    machine::file_close(f);
    if (read == core::ReadResult::kTooLarge) return Fail(refusal, "file too large");
    if (read != core::ReadResult::kRead) return Fail(refusal, "cannot be read");
  }
  core::Picture picture;
  if (const core::PictureRefusal r = core::DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         bytes.size(), core::PictureFormat::kPcx, limits, &picture))
    return Fail(refusal, r);
  // The bitmap is a copy; the decoded picture goes away when this function returns.
  core::LINEAR_BITMAP* bm = PictureBitmap(picture);
  if (!bm) {
    core::PictureRefusal r;
    r.why = core::PictureRefusal::kNoMemory;
    return Fail(refusal, r);
  }
  // Copied last, when nothing can fail any more: moved above the bitmap allocation, it would
  // change the caller's palette even when the heap has no room.
  std::memcpy(Palette, picture.palette, sizeof picture.palette);
  return bm;
}

// Sorts the pixels by column mod 4 into four planes stored one after another. The linear bitmap is
// only read, so the caller ends up with two blocks to release.
core::PLANAR_BITMAP* LinearToPlanar(core::LINEAR_BITMAP* LinearBM) {
  const std::size_t width = LinearBM->Width, height = LinearBM->Height;
  // Rounded up so that a partial group of four keeps its byte: a width of 10 gives 3 bytes a row,
  // room for 12 pixels.
  const std::size_t plane_row = (width + 3) / 4;
  const std::size_t plane = plane_row * height;
  core::PLANAR_BITMAP* bm =
      static_cast<core::PLANAR_BITMAP*>(core::heap_alloc(sizeof(core::PLANAR_BITMAP) + 4 * plane));
  if (!bm) return nullptr;
  // In a planar bitmap Width counts the bytes of one plane's row, not pixels; both blits multiply
  // it by 4.
  bm->Width = static_cast<std::uint16_t>(plane_row);
  bm->Height = LinearBM->Height;
  bm->OriginX = LinearBM->OriginX;
  bm->OriginY = LinearBM->OriginY;
  const unsigned char* from = core::BitmapData(LinearBM);
  unsigned char* to = core::BitmapData(bm);
  for (std::size_t p = 0; p < 4; ++p)
    for (std::size_t r = 0; r < height; ++r)
      for (std::size_t c = 0; c < plane_row; ++c) {
        // Byte c of plane p is pixel 4 * c + p: pixel 5 is byte 1 of plane 1. At width 10, byte 2
        // of plane 2 would be pixel 10, past the row, and becomes 0, which the blits skip.
        const std::size_t px = 4 * c + p;
        to[p * plane + r * plane_row + c] = px < width ? from[r * width + px] : 0;
      }
  return bm;
}

// Walks the data in the order LinearToPlanar stored it, plane by plane, so one running pointer is
// enough. Nothing is clipped to the page.
void BltPlanar(core::PLANAR_BITMAP* PlanarBM, int x, int y, std::uint16_t PageOffset) {
  const int left = x - PlanarBM->OriginX, top = y - PlanarBM->OriginY;
  const int plane_row = PlanarBM->Width, height = PlanarBM->Height;
  const unsigned char* data = core::BitmapData(PlanarBM);
  for (int p = 0; p < 4; ++p)
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < plane_row; ++c) {
        // The pointer moves before the test for 0; a skipped pixel must still use up its byte.
        const unsigned char v = *data++;
        if (v == 0) continue;
        // The target plane follows from the screen column, not from p: with left 3, pixel 2 lands
        // on column 5, which is byte 1 with mask 2.
        const int px = left + 4 * c + p;
        const unsigned offset = PageOffset + static_cast<unsigned>(gamedev::row_bytes * (top + r) + (px >> 2));
        vga::write(static_cast<std::uint16_t>(offset), 1u << (px & 3), v);
      }
}

// Unlike BltPlanar, this leaves the bitmap's origin out of account. sx and sy must not be
// negative, since only the far ends are limited.
void BltPlanarPart(core::PLANAR_BITMAP* PlanarBM, int sx, int sy, int w, int h, int x, int y, std::uint16_t PageOffset) {
  const int plane_row = PlanarBM->Width, height = PlanarBM->Height;
  const std::size_t plane = static_cast<std::size_t>(plane_row) * static_cast<std::size_t>(height);
  // The limit includes the padding columns, which hold 0 and are not drawn. A start beyond the
  // bitmap makes the count negative, and the loops do not run.
  const int columns = std::min(w, 4 * plane_row - sx), rows = std::min(h, height - sy);
  const unsigned char* data = core::BitmapData(PlanarBM);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int px = sx + c;
      // With 3 bytes a row, pixel 9 of row 2 is in plane 1 at 2 * 3 + 2 = 8, so it is read at
      // plane + 8.
      const unsigned char v =
          data[static_cast<std::size_t>(px & 3) * plane +
               static_cast<std::size_t>(sy + r) * static_cast<std::size_t>(plane_row) + static_cast<std::size_t>(px >> 2)];
      if (v == 0) continue;
      const int to = x + c;
      const unsigned offset = PageOffset + static_cast<unsigned>(gamedev::row_bytes * (y + r) + (to >> 2));
      vga::write(static_cast<std::uint16_t>(offset), 1u << (to & 3), v);
    }
}
