#include "tests/support/png.h"

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace test_support {

namespace {
int Channels(int colour_type) {
  switch (colour_type) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}
void Append(png_structp png, png_bytep data, std::size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void Flush(png_structp) {}
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
}  // namespace

PngSpec Spec(int width, int height, int colour_type, int depth, std::vector<std::uint16_t> samples,
             std::vector<std::uint8_t> plte, std::vector<std::uint8_t> trns, std::vector<std::uint16_t> key) {
  PngSpec s;
  s.width = width, s.height = height, s.colour_type = colour_type, s.depth = depth;
  s.samples = std::move(samples), s.plte = std::move(plte), s.trns = std::move(trns), s.key = std::move(key);
  return s;
}

std::string WritePng(const PngSpec& s) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();  // only a fixture that is itself wrong gets here
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.depth,
               s.colour_type, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.plte.empty()) {
    std::vector<png_color> plte(s.plte.size() / 3);
    for (std::size_t i = 0; i < plte.size(); ++i) plte[i] = {s.plte[3 * i], s.plte[3 * i + 1], s.plte[3 * i + 2]};
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  }
  if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), static_cast<int>(s.trns.size()), nullptr);
  if (!s.key.empty()) {
    png_color_16 key{};
    key.gray = s.key[0];
    if (s.key.size() == 3) key.red = s.key[0], key.green = s.key[1], key.blue = s.key[2];
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  if (s.depth < 8) png_set_packing(png);
  const int n = Channels(s.colour_type) * s.width;
  const int bytes = s.depth == 16 ? 2 : 1;
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(s.height));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < s.height; ++y) {
    std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
    for (int i = 0; i < n; ++i) {
      const std::uint16_t v = s.samples[static_cast<std::size_t>(y * n + i)];
      if (bytes == 2) row.push_back(static_cast<png_byte>(v >> 8));
      row.push_back(static_cast<png_byte>(v & 0xFF));
    }
    pointers.push_back(row.data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string Chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return Be32(static_cast<std::uint32_t>(data.size())) + body + Be32(crc);
}

std::string HeaderOnly(std::uint32_t width, std::uint32_t height, int depth, int colour_type) {
  const std::string ihdr = Be32(width) + Be32(height) + static_cast<char>(depth) + static_cast<char>(colour_type) +
                           std::string(3, '\0');
  // The rows begin with a few bytes of compressed data.
  const unsigned char rows[] = {0x78, 0x9C, 0x63, 0x00, 0x00};
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
         Chunk("IDAT", std::string(reinterpret_cast<const char*>(rows), sizeof rows)) + Chunk("IEND", "");
}

std::size_t FindChunk(const std::string& png, const std::string& type) {
  for (std::size_t at = 8; at + 8 <= png.size();) {
    if (png.compare(at + 4, 4, type) == 0) return at;
    const std::uint32_t len = static_cast<std::uint32_t>(static_cast<unsigned char>(png[at]) << 24 |
                                                         static_cast<unsigned char>(png[at + 1]) << 16 |
                                                         static_cast<unsigned char>(png[at + 2]) << 8 |
                                                         static_cast<unsigned char>(png[at + 3]));
    at += 12 + len;
  }
  return std::string::npos;
}

Rgba ReadPng(const std::string& path) {
  Rgba out;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) throw std::runtime_error("cannot read PNG " + path);
  out.has_alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  out.is_rgb = (img.format & PNG_FORMAT_FLAG_COLOR) != 0 && (img.format & PNG_FORMAT_FLAG_COLORMAP) == 0;
  img.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.px.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
    png_image_free(&img);
    throw std::runtime_error("cannot decode PNG " + path);
  }
  return out;
}

}  // namespace test_support
