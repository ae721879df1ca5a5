// Helpers for the picture tests: PCX files made to measure, the outside
// programs that write and read PCX, and the import run headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/widen.h"
#include "tests/support.h"

namespace pcx_support {

// A picture to write as PCX. Palette components are 0 to 255, as in a file.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;   // width * height indices, row by row
  std::vector<std::uint8_t> palette;  // 768 bytes
};
// Indices with runs long and short, zeros among them, and no colour 255
// (the interface's white); a palette of varied components.
Picture Pattern(int width, int height, unsigned seed);

struct PcxLayout {
  int bytes_per_line = 0;        // 0: the width
  int version = 5;
  bool palette_block = true;     // the 256-colour block at the end
  bool runs_across_lines = false;  // encode the scan lines as one stream
  std::vector<std::uint8_t> header_map;  // 48 bytes for the header's 16 colours; empty: zeros
};
// The PCX file of a picture; pad bytes beyond the width are `pad`.
std::string EncodePcx(const Picture& pic, const PcxLayout& layout = {}, std::uint8_t pad = 0xEE);
// A little-endian 16-bit field of a header.
void PutWord(std::string& file, std::size_t at, unsigned value);
// A copy of a file with one byte, or one 16-bit little-endian word, changed.
std::string WithByte(const std::string& file, std::size_t at, int byte);
std::string WithWord(const std::string& file, std::size_t at, unsigned value);

// Whether a program is on the PATH, and a Python 3 that has Pillow (empty
// when none).
bool HaveProgram(const std::string& name);
std::string PythonWithPillow();
// Runs a shell command line; true when it exits 0.
bool Shell(const std::string& command);

// Writes a picture as a binary PPM of its colours.
void WritePpm(const std::string& path, const Picture& pic);
// Reads a binary PPM (maxval 255) into width, height and RGB bytes.
bool ReadPpm(const std::string& path, int* width, int* height, std::string* rgb);

// Runs the program in dir: the mouse parks the box in the far corner, F2
// imports `typed`, and the screen is shot to shot_name. Extra script lines
// go after the shot. With `hooks` (NAME=VALUE settings), the test build runs.
testing_support::RunResult Import(const std::string& dir, const std::string& typed, const std::string& shot_name,
                                  const std::string& after = "key Esc\n", const std::vector<std::string>& hooks = {});

// The box in the far corner covers this rectangle of the screen; pictures
// are compared around it.
constexpr int kBoxX0 = 301, kBoxY0 = 184;
bool UnderParkedBox(int x, int y);

// The widened 8-bit component a monitor shows for a file component.
inline std::uint8_t Shown(std::uint8_t file_component) {
  return core::widen6(static_cast<std::uint8_t>(file_component >> 2));
}

}  // namespace pcx_support
