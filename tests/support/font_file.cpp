/*
 * Builds font files in memory from drawn glyphs and takes the bytes of font files apart again. A
 * TestFont keeps its palette and 256 records in the form the file has them, so FileBytes only
 * joins them and adds the tail, and RecordAt finds an offset by adding up record sizes.
 * FileRecords walks the size bytes itself, while WithoutTail and TailOf let core find where the
 * records end.
 */
#include "tests/support/font_file.h"

#include <stdexcept>

#include "core/font_file.h"
#include "tests/support/files.h"

namespace test_support {

// 3 + 768 + 256 * 2 = 1283 bytes, with no tail.
std::string EmptyFontFile() {
  return "GSX" + std::string(kPaletteBytes, '\0') + std::string(256 * kRecordHeadBytes, '\0');
}

unsigned char ArtColour(char c) {
  switch (c) {
    case '.': return 0;
    case '#': return 7;
    case '+': return 12;
    case 'o': return 200;
    case 'w': return 255;
    default:
      if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
      throw std::runtime_error(std::string("no colour for art character ") + c);
  }
}

// An empty slot is two zero bytes and not an empty string: w() and h() read bytes 0 and 1 of each
// record.
TestFont::TestFont() {
  for (std::string& r : records) r = std::string(kRecordHeadBytes, '\0');
  // The remainders keep each component within 0 to 63: entry 10 gets 73 % 64 = 9, 135 % 64 = 7 and
  // 63 - 10 = 53.
  for (int i = 0; i < 256; ++i)
    SetColour(i, (i * 7 + 3) % 64, (i * 13 + 5) % 64, 63 - i % 64);
}

void TestFont::SetColour(int index, int r, int g, int b) {
  const std::size_t at = static_cast<std::size_t>(index) * 3;
  pal[at] = static_cast<unsigned char>(r);
  pal[at + 1] = static_cast<unsigned char>(g);
  pal[at + 2] = static_cast<unsigned char>(b);
}

// Nothing compares `pixels` with w x h; a wrong length puts readers of the file out of step from
// the next record on. Each size is kept in one byte, so it must not pass 255.
void TestFont::SetRaw(int code, int w, int h, const std::string& pixels) {
  std::string r;
  r.push_back(static_cast<char>(w));
  r.push_back(static_cast<char>(h));
  r += pixels;
  records[static_cast<std::size_t>(code)] = r;
}

void TestFont::Set(const ArtGlyph& g) {
  std::string px;
  for (const std::string& row : g.rows) {
    // The first row gives the width, so a row of another length would shift the pixels after it.
    if (row.size() != g.rows[0].size()) throw std::runtime_error("ragged art");
    for (char c : row) px.push_back(static_cast<char>(ArtColour(c)));
  }
  SetRaw(g.code, g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size()), static_cast<int>(g.rows.size()), px);
}

std::string TestFont::FileBytes() const {
  std::string b = "GSX";
  b.append(reinterpret_cast<const char*>(pal.data()), pal.size());
  for (const std::string& r : records) b += r;
  const std::vector<unsigned char> after = core::BuildFontTail(tail);
  b.append(after.begin(), after.end());
  return b;
}

std::size_t TestFont::RecordAt(int code) const {
  std::size_t at = kFirstRecordAt;
  for (int i = 0; i < code; ++i) at += records[static_cast<std::size_t>(i)].size();
  return at;
}

// In SessionFont, slot 'c' (99) follows 99 empty records: its record is at 771 + 198 = 969 and its
// pixel (1, 1) at 969 + 2 + 3 = 974.
std::size_t TestFont::PixelAt(int code, int x, int y) const {
  return RecordAt(code) + kRecordHeadBytes + static_cast<std::size_t>(y * w(code) + x);
}

TestFont SessionFont() {
  TestFont f;
  f.pal.fill(0x11);
  f.SetRaw('c', 2, 2, "\x05\x06\x07\x08");
  return f;
}

TestFont SampleFont() {
  TestFont f;
  f.Set({'A', {".##.", "#..#", "####", "#..#", "#..#", "#..#", "...."}});
  f.Set({'g', {".....", ".+++.", "+...+", "+...+", ".++++", "....+", "+++.."}});
  f.Set({'?', {"oo", "..", "o."}});
  f.Set({'W', {"#.......#", "#.......#", "#...#...#", "#..#.#..#", ".##...##.", "........."}});
  f.Set({0x82, {"..w", ".w.", "www", "w..", ".ww"}});             // é, U+00E9
  f.Set({0xC4, {"......", "123456", "......"}});                  // ─, U+2500
  f.Set({0xE1, {".##.", "#..#", "###.", "#..#", "###.", "#..."}});  // ß, U+00DF
  f.Set({0, {"#"}});
  // Set takes the width from the first row, so only SetRaw can give a width without rows.
  f.SetRaw(' ', 3, 0, "");                    // a blank of no rows
  f.Set({'_', {".....", ".....", "....."}});  // a full record of colour 0
  // A glyph nine columns wide needs two bytes a row in BDF and PSF.
  f.Set({'M', {"##.....##", "#.#...#.#", "#..#.#..#", "#...#...#", "#.......#"}});
  return f;
}

std::vector<std::string> FileRecords(const std::string& file) {
  std::vector<std::string> records;
  std::size_t at = kFirstRecordAt;
  for (int i = 0; i < 256; ++i) {
    // at() throws when the file ends before a size byte; a last record cut short is caught by the
    // length check after the loop, as `at` then lies past the end.
    const std::size_t n = static_cast<unsigned char>(file.at(at)) * static_cast<unsigned char>(file.at(at + 1)) +
                          kRecordHeadBytes;
    records.push_back(file.substr(at, n));
    at += n;
  }
  if (at != file.size()) throw std::runtime_error("font file with bytes after its 256 records");
  return records;
}

std::string FontDir(const std::string& name, const TestFont& set) {
  const std::string dir = ScratchDir(name);
  WriteFile(dir + "/font.fnt", set.FileBytes());
  return dir;
}

std::string WithoutTail(const std::string& file) {
  // FontRecordsEnd gets no length, so it can only be given a file whose records are whole.
  return file.substr(0, core::FontRecordsEnd(reinterpret_cast<const unsigned char*>(file.data())));
}

core::FontTail TailOf(const std::string& file) {
  const std::size_t end = WithoutTail(file).size();
  return core::ReadFontTail(reinterpret_cast<const unsigned char*>(file.data()) + end, file.size() - end).tail;
}

}  // namespace test_support
