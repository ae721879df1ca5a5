#include "platform/host/shot.h"

#include "core/png_write.h"
#include "core/safe_save.h"
#include "core/widen.h"
#include "platform/machine/vga.h"

namespace host {

bool write_shot(const std::string& path, int width, int height, const std::uint8_t* indices, std::string* error) {
  std::uint8_t pal[256 * 3];
  for (int i = 0; i < 256; ++i) {
    std::uint8_t r, g, b;
    vga::get_dac(static_cast<std::uint8_t>(i), &r, &g, &b);
    pal[3 * i] = core::widen6(r);
    pal[3 * i + 1] = core::widen6(g);
    pal[3 * i + 2] = core::widen6(b);
  }
  core::PngImage image;
  image.width = width;
  image.height = height;
  image.type = core::PngImage::kIndexed;
  image.pixels = indices;
  image.palette = pal;
  image.entries = 256;
  std::string bytes, why;
  // libpng's own choice of filters and level, as shots have always had.
  if (!core::EncodePng(image, core::PngCompression{}, &bytes, &why)) {
    *error = "cannot write " + path + ": " + why;
    return false;
  }
  // Written aside and renamed into place: a full disk or the file-size
  // limit never leaves a part of a picture under the name.
  if (!core::replace_file_atomically(path.c_str(), bytes.data(), bytes.size(), &why)) {
    *error = why;
    return false;
  }
  return true;
}

}  // namespace host
