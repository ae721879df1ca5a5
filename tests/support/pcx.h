// PCX pictures made to measure: 8 bits in one plane, run-length encoded,
// with the 256-colour palette block, and files bent out of that shape on
// purpose. PPM files carry the same pictures to and from outside programs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/pcx.h"
#include "core/widen.h"

namespace test_support {

// A picture to write as PCX. Palette components are 0 to 255, as in a file.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;   // width * height indices, row by row
  std::vector<std::uint8_t> palette;  // 768 bytes
};
// Indices with runs long and short, zeros among them, and no colour 255
// (the interface's white); a palette of varied components.
Picture Pattern(int width, int height, unsigned seed);
// A picture of w x h indices in a font file's palette (0 to 63), stored as
// a PCX file stores it: each component times 4.
Picture PictureOf(int width, int height, const std::string& pixels, const std::array<unsigned char, 768>& palette6);

struct PcxLayout {
  int bytes_per_line = 0;          // 0: the width
  int version = 5;
  bool palette_block = true;       // the 256-colour block at the end
  bool runs_across_lines = false;  // encode the scan lines as one stream
  std::vector<std::uint8_t> header_map;  // 48 bytes for the header's 16 colours; empty: zeros
};
// The header's fields, by their offsets (its length, kPcxHeaderBytes, is
// core's).
constexpr std::size_t kPcxMakerAt = 0, kPcxVersionAt = 1, kPcxEncodingAt = 2, kPcxBitsAt = 3, kPcxXMinAt = 4,
                      kPcxYMinAt = 6, kPcxXMaxAt = 8, kPcxYMaxAt = 10, kPcxPlanesAt = 65, kPcxBytesPerLineAt = 66;
// The PCX file of a picture; pad bytes beyond the width are `pad`.
std::string EncodePcx(const Picture& pic, const PcxLayout& layout = {}, std::uint8_t pad = 0xEE);
// A little-endian 16-bit field of a header, written and read.
void PutWord(std::string& file, std::size_t at, unsigned value);
unsigned WordAt(const std::string& file, std::size_t at);
// A copy of a file with one byte, or one 16-bit little-endian word, changed.
std::string WithByte(const std::string& file, std::size_t at, int byte);
std::string WithWord(const std::string& file, std::size_t at, unsigned value);

// PCX files broken on purpose, each with the few words the decoder refuses
// it with: a header cut short, of another kind or with a size, a line length
// or data that cannot be, data cut short. (An empty file is not among them.)
struct BadPcx {
  const char* what;
  std::string file;
  const char* why;
};
std::vector<BadPcx> BadPcxFiles();

// Writes a picture as a binary PPM of its colours.
void WritePpm(const std::string& path, const Picture& pic);
// Reads a binary PPM (maxval 255) into width, height and RGB bytes.
bool ReadPpm(const std::string& path, int* width, int* height, std::string* rgb);

// The widened 8-bit component a monitor shows for a file component.
inline std::uint8_t Shown(std::uint8_t file_component) {
  return core::widen6(static_cast<std::uint8_t>(file_component >> 2));
}

}  // namespace test_support
