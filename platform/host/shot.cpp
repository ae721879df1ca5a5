#include "platform/host/shot.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/png_write.h"
#include "core/safe_save.h"
#include "core/widen.h"
#include "platform/machine/vga.h"

namespace machine {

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
  if (!replace_file_atomically(path.c_str(), bytes.data(), bytes.size(), &why)) {
    *error = why;
    return false;
  }
  return true;
}

bool read_shot(const std::string& path, int* width, int* height, std::string* indices, std::string* palette,
               std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot open " + path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    *error = "cannot read " + path;
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    *error = path + " is not an 8-bit indexed PNG";
    return false;
  }
  *width = static_cast<int>(png_get_image_width(png, info));
  *height = static_cast<int>(png_get_image_height(png, info));
  png_colorp pal = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &pal, &entries);
  palette->assign(768, '\0');
  for (int i = 0; i < entries && i < 256; ++i) {
    (*palette)[3 * i] = static_cast<char>(pal[i].red);
    (*palette)[3 * i + 1] = static_cast<char>(pal[i].green);
    (*palette)[3 * i + 2] = static_cast<char>(pal[i].blue);
  }
  indices->assign(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height), '\0');
  for (int row = 0; row < *height; ++row)
    png_read_row(png, reinterpret_cast<png_bytep>(indices->data() + static_cast<long>(row) * *width), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

}  // namespace machine
