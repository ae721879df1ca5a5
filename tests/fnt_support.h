// Helpers for the glyphster-fnt tests: glyph sets drawn as text, the font
// files and PCX pictures that hold them, running the tool and the outside
// programs that read its files back.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/support.h"

namespace fnt_testing {

using testing_support::RunResult;

// A glyph drawn as rows of text: '.' is colour 0, '#' colour 7, '+' colour
// 12, 'o' colour 200, 'w' colour 255, a digit its own colour.
struct ArtGlyph {
  int code;
  std::vector<std::string> rows;
};

struct TestFont {
  std::array<unsigned char, 768> pal{};  // 0 to 63
  std::array<std::string, 256> records;  // sizex, sizey, pixels
  TestFont();                            // every slot empty, a palette of distinct colours
  void Set(const ArtGlyph& g);
  void SetRaw(int code, int w, int h, const std::string& pixels);
  int w(int code) const { return static_cast<unsigned char>(records[static_cast<std::size_t>(code)][0]); }
  int h(int code) const { return static_cast<unsigned char>(records[static_cast<std::size_t>(code)][1]); }
  unsigned char px(int code, int x, int y) const {
    return static_cast<unsigned char>(records[static_cast<std::size_t>(code)][static_cast<std::size_t>(2 + y * w(code) + x)]);
  }
  bool glyph(int code) const { return w(code) != 0; }
  // The font file: "GSX", the palette, the 256 records.
  std::string FileBytes() const;
};

unsigned char ArtColour(char c);

// A font with glyphs of several sizes and colours: ASCII, code page 437
// letters above 127 (some with Latin-1 code points, some beyond), a blank
// of no rows and the slot-0 glyph.
TestFont SampleFont();

// An 8-bit PCX picture (version 5, run-length encoded, with the 256-colour
// palette block) of `w` x `h` indices; `pal` in 0 to 63.
std::string PcxBytes(int w, int h, const std::string& pixels, const std::array<unsigned char, 768>& pal);

// Runs build/glyphster-fnt in `dir`.
RunResult RunFnt(const std::string& dir, const std::vector<std::string>& args);
// Runs an outside program by absolute path in `dir`.
RunResult RunTool(const std::string& dir, const std::string& program, const std::vector<std::string>& args);
// As RunFnt, with files limited to `max_bytes` (a full disk) when it is not
// negative, and with `env` ("NAME=VALUE") added to the environment.
RunResult RunFntWith(const std::string& dir, const std::vector<std::string>& args, long max_bytes,
                     const std::string& env = "");

// The path of an outside program, or empty when it is not installed.
std::string Tool(const std::string& name);
// Debian's python3 with Pillow, or empty.
std::string PythonWithPillow();
// Whether that python3 imports the module.
bool PythonHas(const std::string& py, const std::string& module);

struct Rgba {
  int width = 0, height = 0;
  bool has_alpha = false, is_rgb = false;  // as stored in the file
  std::vector<unsigned char> px;           // 4 bytes a pixel
  const unsigned char* at(int x, int y) const { return &px[static_cast<std::size_t>((y * width + x) * 4)]; }
};
// Any PNG as RGBA samples.
Rgba ReadPng(const std::string& path);

// The names of the files in a folder, sorted.
std::vector<std::string> Listing(const std::string& dir);

}  // namespace fnt_testing
