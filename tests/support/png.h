// PNG files made to measure for the picture tests (every colour type, bit
// depth, interlacing and transparency, and files broken on purpose), and
// PNG files the programs write, read back as RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct PngSpec {
  int width = 0, height = 0;
  int colour_type = 2;  // as in IHDR: 0 grey, 2 RGB, 3 indexed, 4 grey and alpha, 6 RGBA
  int depth = 8;
  bool interlaced = false;
  std::vector<std::uint16_t> samples;  // width * height * channels, at the depth
  std::vector<std::uint8_t> plte;      // indexed: RGB entries
  std::vector<std::uint8_t> trns;      // indexed: alpha of the first entries
  std::vector<std::uint16_t> key;      // grey or RGB: the transparent colour (1 or 3 levels)
};
PngSpec Spec(int width, int height, int colour_type, int depth, std::vector<std::uint16_t> samples,
             std::vector<std::uint8_t> plte = {}, std::vector<std::uint8_t> trns = {},
             std::vector<std::uint16_t> key = {});
// The file, written through libpng.
std::string WritePng(const PngSpec& spec);

// One chunk: length, type, data and CRC.
std::string Chunk(const std::string& type, const std::string& data);
// A signature, an IHDR of these fields, the start of the rows and IEND.
std::string HeaderOnly(std::uint32_t width, std::uint32_t height, int depth, int colour_type);
// Offset of the first chunk of a type in a PNG file (its length field), or npos.
std::size_t FindChunk(const std::string& png, const std::string& type);

// The PNG file `png` with its one compressed stream going on after the rows
// with `zeros` bytes of zeros (whole mebibytes, at least two), at about a
// thousand to one: a file of 3 MB that inflates to 3 GB.
std::string PngWithZerosAfterRows(const std::string& png, std::uint64_t zeros);

// Any PNG as RGBA samples, read with libpng.
struct Rgba {
  int width = 0, height = 0;
  bool has_alpha = false, is_rgb = false;  // as stored in the file
  std::vector<unsigned char> px;           // 4 bytes a pixel
  const unsigned char* at(int x, int y) const { return &px[static_cast<std::size_t>((y * width + x) * 4)]; }
};
Rgba ReadPng(const std::string& path);

}  // namespace test_support
