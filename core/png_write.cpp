#include "core/png_write.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

static_assert(core::kPngMostSide == PNG_USER_WIDTH_MAX && core::kPngMostSide == PNG_USER_HEIGHT_MAX,
              "the writer's limit is libpng's");

namespace core {

namespace {
struct Sink {
  std::string* out;
  // Set on the way to the longjmp, read after it: volatile.
  volatile bool no_memory = false;
};

void Append(png_structp png, png_bytep data, png_size_t n) {
  Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
  // No exception may cross libpng's C frames, and no longjmp may leave a
  // handler: the failure is taken out of the handler first.
  try {
    sink->out->append(reinterpret_cast<const char*>(data), n);
    return;
  } catch (const std::bad_alloc&) {
  }
  png_error(png, "out of memory");
}
void Flush(png_structp) {}

// libpng's messages are not the user's: the caller says what failed.
void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void Error(png_structp png, png_const_charp message) {
  // libpng's own allocations fail with "Out of memory", zlib's with
  // "... insufficient memory", and the like.
  if (message && std::strstr(message, "emory"))
    static_cast<Sink*>(png_get_error_ptr(png))->no_memory = true;
  png_longjmp(png, 1);
}

int Filters(int filter) {
  switch (filter) {
    case 0: return PNG_FILTER_NONE;
    case 1: return PNG_FILTER_SUB;
    case 2: return PNG_FILTER_UP;
    case 3: return PNG_FILTER_AVG;
    case 4: return PNG_FILTER_PAETH;
    default: return PNG_ALL_FILTERS;
  }
}
}  // namespace

bool EncodePng(const PngImage& image, const PngCompression& compression, std::string* out, std::string* why) {
  const std::size_t start = out->size();
  Sink sink{out};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Error, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    *why = "out of memory (png)";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out->resize(start);
    *why = sink.no_memory ? "out of memory (png)"
                          : "cannot encode a " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                                " PNG";
    return false;
  }
  png_set_write_fn(png, &sink, Append, Flush);
  const int type = image.type == PngImage::kIndexed ? PNG_COLOR_TYPE_PALETTE
                   : image.type == PngImage::kRgb   ? PNG_COLOR_TYPE_RGB
                                                    : PNG_COLOR_TYPE_RGBA;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8, type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.type == PngImage::kIndexed) {
    png_color pal[256];
    for (int i = 0; i < image.entries && i < 256; ++i)
      pal[i] = {image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
    png_set_PLTE(png, info, pal, image.entries);
  }
  if (compression.filter != PngCompression::kAllFilters)
    png_set_filter(png, PNG_FILTER_TYPE_BASE, Filters(compression.filter));
  if (compression.level >= 0) png_set_compression_level(png, compression.level);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(image.width) *
                             (image.type == PngImage::kIndexed ? 1u : image.type == PngImage::kRgb ? 3u : 4u);
  for (int row = 0; row < image.height; ++row)
    png_write_row(png, const_cast<png_bytep>(image.pixels + stride * static_cast<std::size_t>(row)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace core
