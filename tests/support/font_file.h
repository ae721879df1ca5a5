// Font files made to measure. A font file is the signature "GSX", the
// palette (256 entries of red, green and blue, 0 to 63) and then the 256
// glyph records in slot order, each its width, its height and width x
// height colour indices row by row; an empty slot is a record of 0 by 0.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/font_tail.h"

namespace test_support {

constexpr std::size_t kSignatureBytes = 3;    // "GSX"
constexpr std::size_t kPaletteBytes = 768;    // 256 x RGB
constexpr std::size_t kRecordHeadBytes = 2;   // sizex, sizey
constexpr std::size_t kFirstRecordAt = kSignatureBytes + kPaletteBytes;
// The file of 256 empty records in a palette of zeros.
std::string EmptyFontFile();

// A glyph drawn as rows of text: '.' is colour 0, '#' colour 7, '+' colour
// 12, 'o' colour 200, 'w' colour 255, a digit its own colour.
struct ArtGlyph {
  int code;
  std::vector<std::string> rows;
};
unsigned char ArtColour(char c);

struct TestFont {
  std::array<unsigned char, 768> pal{};  // 0 to 63
  std::array<std::string, 256> records;  // sizex, sizey, pixels
  core::FontTail tail;                   // the settings after the records; none when empty
  TestFont();                            // every slot empty, a palette of distinct colours
  void Set(const ArtGlyph& g);
  void SetRaw(int code, int w, int h, const std::string& pixels);
  void SetColour(int index, int r, int g, int b);
  int w(int code) const { return static_cast<unsigned char>(records[static_cast<std::size_t>(code)][0]); }
  int h(int code) const { return static_cast<unsigned char>(records[static_cast<std::size_t>(code)][1]); }
  unsigned char px(int code, int x, int y) const {
    return static_cast<unsigned char>(records[static_cast<std::size_t>(code)][static_cast<std::size_t>(2 + y * w(code) + x)]);
  }
  bool glyph(int code) const { return w(code) != 0; }
  // The font file: the signature, the palette, the 256 records, the tail.
  std::string FileBytes() const;
  // Where in FileBytes() the record of slot `code` begins, and where its
  // pixel (x, y) is.
  std::size_t RecordAt(int code) const;
  std::size_t PixelAt(int code, int x, int y) const;
};

// A small set for whole sessions: one 2 x 2 glyph in slot 'c' and every
// palette component 0x11.
TestFont SessionFont();

// A font with glyphs of several sizes and colours: ASCII, code page 437
// letters above 127 (some with Latin-1 code points, some beyond), a blank
// of no rows and the slot-0 glyph.
TestFont SampleFont();

// The 256 records of a font file's bytes, each with its two size bytes, read
// by the layout; the file must hold them exactly.
std::vector<std::string> FileRecords(const std::string& file);

// A font file's bytes without its tail, and the tail read back (empty when
// there is none); the records must be whole.
std::string WithoutTail(const std::string& file);
core::FontTail TailOf(const std::string& file);

// A new scratch folder NAME holding `set` as font.fnt.
std::string FontDir(const std::string& name, const TestFont& set = SampleFont());

}  // namespace test_support
