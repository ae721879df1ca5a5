// Fonts of other programs made to measure for the import tests: a small BDF
// with bearings, a descender and ink outside its advance, PSF files built by
// their fields, PCF through bdftopcf, gzip, and fonts as their own readers
// see them (tests/font_ink.py).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// A BDF 2.1 font of five glyphs: space, A, j (ink left of its origin and
// below the baseline), Aring (ink above the font's ascent) and U+263A.
std::string MiniBdf();
// A BDF font of `glyphs` glyphs of w x h from code point `first` on, each a
// different pattern, ascent h - 2, descent 2.
std::string PatternBdf(int glyphs, int w, int h, char32_t first = 0x21);

// A PSF2 font: `glyphs` bitmaps of w x h (a row of bytes per pixel row, as
// PSF stores them: (w + 7) / 8 bytes), each with the table entries given
// (UTF-8 strings, "\xFE" starting a sequence); no table when `table` is empty.
std::string Psf2(int w, int h, const std::vector<std::string>& bitmaps, const std::vector<std::string>& table);

// The PCF file bdftopcf makes of the BDF, with its options ("-l", "-p4", ...).
std::string Pcf(const std::string& bdf, const std::vector<std::string>& options = {});
// The bytes gzipped (one member).
std::string Gzip(const std::string& bytes);

// A font as its own readers see it: per code point, its advance and its
// ink pixels from the origin (and their colours for a BMFont), as
// tests/font_ink.py prints them; `kind` is freetype, psf or bmfont, `size`
// 0 for none.
struct InkGlyph {
  int advance = 0;
  std::string ink;
};
std::map<char32_t, InkGlyph> FontInk(const std::string& kind, const std::string& path, int size = 0);
// The same of .fnt files as their tails place the glyphs: each slot's
// characters, its record standing on the tail's baseline, its advance its
// width plus the tail's spacing. With `colours`, each pixel's colour too,
// the palette widened.
std::map<char32_t, InkGlyph> FntInk(const std::vector<std::string>& paths, bool colours = false);
// Adds `more` to `all`; false (and a failure) when a character comes twice.
void AddInk(std::map<char32_t, InkGlyph>* all, const std::map<char32_t, InkGlyph>& more);

}  // namespace test_support
