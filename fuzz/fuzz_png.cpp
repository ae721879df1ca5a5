// The PNG decoder against libpng's simplified reading of the same bytes as
// 8-bit RGBA: where both read a picture, every pixel's index shows the
// colour that reading gives (transparent pixels colour 0 when numbered),
// one colour one index, numbered colours from 1 in order of appearance; a
// refusal keeps nothing and leaves the picture alone.
#include <png.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/picture.h"

namespace {

void Check(bool good) {
  if (!good) __builtin_trap();
}

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The bytes without the chunks that make the simplified reading change
// colours (gamma, chromaticities, colour profiles): the decoder takes the
// levels as they are stored.
std::string WithoutColourSpace(const std::uint8_t* data, std::size_t size) {
  std::string out(reinterpret_cast<const char*>(data), size < 8 ? size : 8);
  std::size_t at = 8;
  while (at + 12 <= size) {
    const std::uint32_t n = Be32(data + at);
    if (n > size - at - 12) break;
    const std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
    if (type != "gAMA" && type != "cHRM" && type != "iCCP" && type != "sRGB")
      out.append(reinterpret_cast<const char*>(data + at), 12 + n);
    at += 12 + n;
  }
  out.append(reinterpret_cast<const char*>(data + at), size - at);
  return out;
}

// The bytes with every chunk's CRC made right, so that changes inside
// chunks reach the decoding rather than the CRC check.
std::string WithCrcsMended(const std::uint8_t* data, std::size_t size) {
  std::string out(reinterpret_cast<const char*>(data), size);
  std::size_t at = 8;
  while (at + 12 <= size) {
    const std::uint32_t n = Be32(data + at);
    if (n > size - at - 12) break;
    const auto crc = static_cast<std::uint32_t>(crc32(0, data + at + 4, 4 + n));
    for (int k = 0; k < 4; ++k) out[at + 8 + n + static_cast<std::size_t>(k)] = static_cast<char>(crc >> (24 - 8 * k));
    at += 12 + n;
  }
  return out;
}

void Examine(const std::uint8_t* data, std::size_t size) {
  const core::PictureLimits limits{512, 512, std::size_t{1} << 18};
  core::Picture pic;
  pic.width = 7;
  const core::PictureRefusal r = core::DecodePicture(data, size, core::PictureFormat::kPng, limits, &pic);
  if (r) {
    Check(pic.width == 7 && pic.pixels.empty());
    Check(r.why != core::PictureRefusal::kBad || r.reason[0] != '\0');
    Check(r.why != core::PictureRefusal::kTooManyColours || r.colours > 255);
    return;
  }
  const std::size_t count = std::size_t{pic.width} * pic.height;
  Check(pic.width >= 1 && pic.height >= 1 && pic.width <= 512 && pic.height <= 512 && pic.pixels.size() == count);
  for (int i = 0; i < 768; ++i) Check(pic.palette[i] == pic.palette8[i] / 4);
  const bool indexed = data[25] == PNG_COLOR_TYPE_PALETTE;
  if (!indexed) {
    int top = 0;
    for (unsigned char v : pic.pixels) {
      Check(v <= top + 1);
      if (v > top) top = v;
    }
  }
  // Only levels of 8 bits or fewer: the simplified reading makes 16-bit
  // levels linear.
  if (data[24] > 8) return;

  const std::string plain = WithoutColourSpace(data, size);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, plain.data(), plain.size())) return;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return;
  }
  Check(image.width == pic.width && image.height == pic.height);
  bool transparent = false;
  for (std::size_t i = 0; i < count; ++i) transparent |= rgba[4 * i + 3] == 0;
  std::map<std::uint32_t, int> index_of;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* px = &rgba[4 * i];
    const int v = pic.pixels[i];
    if (px[3] == 0) {
      if (!indexed) Check(v == 0);
      continue;
    }
    Check(std::memcmp(pic.palette8 + 3 * v, px, 3) == 0);
    if (indexed) continue;
    const std::uint32_t rgb = std::uint32_t{px[0]} << 16 | std::uint32_t{px[1]} << 8 | px[2];
    Check(!transparent || v != 0);
    const auto [at, fresh] = index_of.emplace(rgb, v);
    Check(at->second == v);
    (void)fresh;
  }
  // One index, one colour.
  std::map<int, std::uint32_t> colour_of;
  for (const auto& [rgb, v] : index_of) Check(colour_of.emplace(v, rgb).second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Examine(data, size);
  const std::string mended = WithCrcsMended(data, size);
  if (mended.compare(0, std::string::npos, reinterpret_cast<const char*>(data), size) != 0)
    Examine(reinterpret_cast<const std::uint8_t*>(mended.data()), mended.size());
  return 0;
}
