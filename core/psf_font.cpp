/*
 * Reads a console font from memory into a BitmapFont. The signature picks one of two header
 * layouts, both reduced to the same few numbers: glyph count, glyph size and where the glyphs
 * start. From there on one path unpacks the bits, gives the glyphs their characters and finds the
 * baseline from the capitals. Sizes are checked before the bytes they describe are read, and the
 * caller's font is replaced only when everything has succeeded.
 */
#include "core/psf_font.h"

#include <cstdint>
#include <cstring>

#include "core/cp437.h"
#include "core/utf8.h"

namespace core {

namespace {

constexpr unsigned char kPsf1[2] = {0x36, 0x04};
constexpr unsigned char kPsf2[4] = {0x72, 0xb5, 0x4a, 0x86};
// Bits of the mode byte, the third in a PSF1 header.
constexpr unsigned kPsf1Has512 = 1, kPsf1HasTable = 2, kPsf1HasSequences = 4;
constexpr std::uint32_t kPsf2HasTable = 1;

// Put together byte by byte, so neither the machine's byte order nor the alignment of `p` matters.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Rows from the top to the baseline: under the lowest ink of the capital
// letters the font has; without any, the glyph height.
int FindBaseline(const BitmapFont& f, int height) {
  int base = -1;
  for (const FontGlyph& g : f.glyphs) {
    // Only a glyph's first character is looked at, so the characters must be assigned before this
    // runs.
    if (g.chars.empty() || g.chars[0] < U'A' || g.chars[0] > U'Z') continue;
    // Goes up from the bottom and stops at the first inked row, or once no row could lower the
    // baseline further. Lowest ink in row 11 gives 12, as rows count from 0.
    for (int y = g.height - 1; y >= 0 && y + 1 > base; --y) {
      bool ink = false;
      for (int x = 0; x < g.width; ++x) ink = ink || g.Pixel(x, y);
      if (ink) base = y + 1;
    }
  }
  return base < 0 ? height : base;
}

}  // namespace

bool IsPsf(const unsigned char* data, std::size_t size) {
  return (size >= 2 && std::memcmp(data, kPsf1, 2) == 0) || (size >= 4 && std::memcmp(data, kPsf2, 4) == 0);
}

bool ReadPsf(const unsigned char* data, std::size_t size, BitmapFont* font, std::string* why) {
  if (!IsPsf(data, size)) return *why = "no PSF signature", false;
  BitmapFont f;
  std::size_t glyphs = 0, header = 0, charsize = 0;
  unsigned width = 0, height = 0;
  // The two signatures differ in their first byte, so after IsPsf that byte alone tells them
  // apart.
  bool table = false, psf1 = data[0] == kPsf1[0];
  if (psf1) {
    if (size < 4) return *why = "its header is cut short", false;
    f.format = "PSF1";
    glyphs = data[2] & kPsf1Has512 ? 512 : 256;
    table = data[2] & (kPsf1HasTable | kPsf1HasSequences);
    header = 4;
    // Eight pixels wide means one byte a row, so a glyph takes as many bytes as it has rows.
    width = 8, height = data[3], charsize = height;
  } else {
    if (size < 32) return *why = "its header is cut short", false;
    f.format = "PSF2";
    header = Le32(data + 8);
    table = Le32(data + 12) & kPsf2HasTable;
    const std::uint32_t n = Le32(data + 16);
    charsize = Le32(data + 20);
    height = Le32(data + 24), width = Le32(data + 28);
    // Also keeps `size - header` below from wrapping round.
    if (header < 32 || header > size) return *why = "its header size lies past the end", false;
    if (n > kMaxFontGlyphs) return *why = "it claims " + std::to_string(n) + " glyphs", false;
    if (width == 0 || height == 0 || width > static_cast<unsigned>(kMaxFontGlyphSide) ||
        height > static_cast<unsigned>(kMaxFontGlyphSide))
      return *why = "its glyphs are " + std::to_string(width) + " x " + std::to_string(height), false;
    // Rows are padded to whole bytes: at width 9 a row takes 2, so 16 rows must give 32.
    if (charsize != std::size_t{height} * ((width + 7) / 8)) return *why = "its glyph size does not match its width and height", false;
    glyphs = n;
  }
  // Must come before the division by `charsize`, which is 0 for a PSF1 font of height 0.
  if (height == 0) return *why = "its glyphs have no rows", false;
  // Dividing avoids a product that could overflow with numbers taken from the file.
  if (glyphs > (size - header) / charsize) return *why = "its glyphs are cut short", false;
  PixelBudget budget;
  if (!budget.Take(width, height) || glyphs > kMaxFontPixels / (std::size_t{width} * height))
    return *why = "the glyphs hold more pixels than a font for a screen has", false;
  const std::size_t row = (width + 7) / 8;
  f.glyphs.resize(glyphs);
  for (std::size_t i = 0; i < glyphs; ++i) {
    FontGlyph& g = f.glyphs[i];
    g.width = static_cast<int>(width), g.height = static_cast<int>(height), g.advance = static_cast<int>(width);
    g.pixels.assign(std::size_t{width} * height, 0);
    const unsigned char* p = data + header + i * charsize;
    // The top bit is the leftmost pixel: x = 10 is bit 0x20 of the row's second byte.
    for (unsigned y = 0; y < height; ++y)
      for (unsigned x = 0; x < width; ++x)
        if (p[y * row + x / 8] & (0x80u >> (x % 8))) g.pixels[y * width + x] = 1;
  }

  std::size_t at = header + glyphs * charsize;
  if (table) {
    // Per glyph, its code points up to the end mark; a sequence (after the
    // sequence mark) is one character made of several and is skipped.
    for (std::size_t i = 0; i < glyphs; ++i) {
      // `sequence` stays set until the glyph's end mark, so everything after its first sequence
      // mark is skipped.
      bool sequence = false, ended = false;
      std::vector<char32_t>& chars = f.glyphs[i].chars;
      while (at < size && !ended) {
        char32_t cp = 0;
        bool mark_end = false, mark_seq = false;
        if (psf1) {
          if (size - at < 2) return *why = "its Unicode table is cut short", false;
          cp = data[at] | static_cast<char32_t>(data[at + 1]) << 8;
          at += 2;
          mark_end = cp == 0xFFFF, mark_seq = cp == 0xFFFE;
        } else if (data[at] == 0xFF || data[at] == 0xFE) {
          // Neither value can occur in UTF-8, so a mark is never confused with a character.
          mark_end = data[at] == 0xFF, mark_seq = data[at] == 0xFE;
          ++at;
        } else {
          // Four bytes are the longest UTF-8 character, so no more of the table is copied.
          const std::string rest(reinterpret_cast<const char*>(data + at), std::min<std::size_t>(4, size - at));
          std::size_t used = 0;
          if (!utf8::next(rest, &used, &cp)) return *why = "its Unicode table holds a byte that is not UTF-8", false;
          at += used;
        }
        if (mark_end) ended = true;
        else if (mark_seq) sequence = true;
        else if (!sequence && chars.size() < 64) {
          // Keeps the first mention of each character, in the file's order, up to 64 for a glyph.
          bool again = false;
          for (char32_t c : chars) again = again || c == cp;
          if (!again) chars.push_back(cp);
        }
      }
      if (!ended) return *why = "its Unicode table is cut short", false;
    }
    // Glyphs the table gives no character are none the console shows.
    std::vector<FontGlyph> kept;
    for (FontGlyph& g : f.glyphs)
      if (!g.chars.empty()) kept.push_back(std::move(g));
    f.glyphs = std::move(kept);
  } else {
    // Code page 437 has 256 characters; later glyphs of a larger font keep an empty list.
    for (std::size_t i = 0; i < glyphs && i < 256; ++i)
      f.glyphs[i].chars.push_back(cp437::to_unicode(static_cast<std::uint8_t>(i)));
  }
  f.ascent = FindBaseline(f, static_cast<int>(height));
  f.descent = static_cast<int>(height) - f.ascent;
  for (FontGlyph& g : f.glyphs) g.top = f.ascent;
  *font = std::move(f);
  return true;
}

}  // namespace core
