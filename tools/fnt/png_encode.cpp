// PNG pictures in memory, for the BMFont page and the preview sheet.
#include <png.h>

#include <csetjmp>

#include "tools/fnt/fnt.h"

namespace fnt {

namespace {
void Append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), n);
}
void Flush(png_structp) {}

// libpng's complaints are not printed: the command says in its one line
// what went wrong. Running out of memory is told apart from the rest.
bool out_of_memory = false;
void Error(png_structp png, png_const_charp message) {
  const std::string m = message ? message : "";
  out_of_memory = m.find("emory") != std::string::npos;
  png_longjmp(png, 1);
}
void Warning(png_structp, png_const_charp) {}
}  // namespace

std::string EncodePng(int width, int height, int channels, const std::vector<unsigned char>& samples) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    Fail(kFailed, "out of memory (png)");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (out_of_memory) Fail(kFailed, "out of memory (png)");
    Fail(kFailed, "cannot encode a %d x %d PNG", width, height);
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  for (int row = 0; row < height; ++row)
    png_write_row(png, const_cast<png_bytep>(samples.data() + stride * static_cast<std::size_t>(row)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace fnt
