#include "platform/host/shot.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/widen.h"
#include "platform/machine/vga.h"

namespace machine {

bool write_shot(const std::string& path, int width, int height, const std::uint8_t* indices, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    *error = "cannot write " + path;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color pal[256];
  for (int i = 0; i < 256; ++i) {
    std::uint8_t r, g, b;
    vga::get_dac(static_cast<std::uint8_t>(i), &r, &g, &b);
    pal[i].red = core::widen6(r);
    pal[i].green = core::widen6(g);
    pal[i].blue = core::widen6(b);
  }
  png_set_PLTE(png, info, pal, 256);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row)
    png_write_row(png, const_cast<png_bytep>(indices + static_cast<long>(row) * width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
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
