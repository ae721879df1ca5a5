// The one PNG writer: pictures of 8-bit samples, encoded in memory.
#pragma once

#include <cstdint>
#include <string>

namespace core {

struct PngImage {
  enum Type { kIndexed, kRgb, kRgba };
  int width = 0, height = 0;
  Type type = kIndexed;
  // Rows top first, each width samples (kIndexed), or width red, green, blue
  // (kRgb) or red, green, blue, alpha (kRgba) bytes, with no gap between rows.
  const std::uint8_t* pixels = nullptr;
  // kIndexed: `entries` (1 to 256) red, green, blue bytes.
  const std::uint8_t* palette = nullptr;
  int entries = 0;
  // kIndexed: the alpha of the first `alpha_entries` entries (0 to
  // `entries`); the others are opaque.
  const std::uint8_t* alpha = nullptr;
  int alpha_entries = 0;
};

// How the rows are compressed. The defaults are libpng's own: every filter
// tried on each row, zlib's default level.
struct PngCompression {
  static constexpr int kAllFilters = -1;
  int filter = kAllFilters;  // or one of the PNG filter types, 0 (none) to 4 (Paeth)
  int level = -1;            // zlib level 0 to 9; -1 zlib's default
  // With one filter: the rows in strips of some megabytes, compressed at
  // once on the machine's cores and joined into the one zlib stream (each
  // strip's output ends on a byte boundary, as pigz does). The strips
  // follow from the picture's size alone, so the file is the same on every
  // machine; it is a little larger than in one piece.
  bool strips = false;
};

// The widest and tallest picture the writer takes: libpng's own limit of a
// side. A caller that is to draw a picture checks against it first.
constexpr int kPngMostSide = 1000000;

// Appends the PNG file of `image` to *out. False with *why (out of memory,
// an image libpng refuses); *out then holds no part of it.
bool EncodePng(const PngImage& image, const PngCompression& compression, std::string* out, std::string* why);

}  // namespace core
