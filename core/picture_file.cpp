#include "core/picture_file.h"

#include "core/pcx.h"
#include "core/png_picture.h"

namespace core {

namespace {

struct Judging {
  PictureFormat format;
  const PictureLimits& pcx;
  const PictureLimits& png;
  PictureHeader* header;
};

bool Fits(const unsigned char* head, std::size_t n, std::size_t file_bytes, void* context) {
  const Judging& j = *static_cast<const Judging*>(context);
  PictureHeader* h = j.header;
  h->png = j.format == PictureFormat::kPng || IsPng(head, n);
  if (h->png) return PngFits(head, n, file_bytes, j.png, &h->width, &h->height);
  PcxSize size;
  h->bad = CheckPcxHeader(head, n, file_bytes, j.pcx, &size);
  h->width = size.width;
  h->height = size.height;
  return h->bad == nullptr;
}

}  // namespace

ReadResult read_picture_file(const char* name, std::size_t most, PictureFormat format, const PictureLimits& pcx,
                             const PictureLimits& png, std::string* bytes, PictureHeader* header, std::string* why) {
  *header = PictureHeader{};
  Judging judging{format, pcx, png, header};
  constexpr std::size_t kHeaderBytes = kPcxHeaderBytes > kPngSizeBytes ? kPcxHeaderBytes : kPngSizeBytes;
  return read_file_judged(name, most, kHeaderBytes, Fits, &judging, bytes, why);
}

}  // namespace core
