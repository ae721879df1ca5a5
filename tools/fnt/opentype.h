// The parts of an OpenType font that the TrueType, colour and bitmap-only
// exports share: which glyphs it holds, their metrics in whole pixels, and
// the tables built from those alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/sfnt.h"
#include "tools/fnt/fnt.h"

namespace fnt {

// One glyph of the font. Its pixels come from a record (or are drawn for
// .notdef); a colour layer draws only the pixels of one colour.
struct OtGlyph {
  std::string name;
  int code = -1;                    // the record's slot; -1 for .notdef
  int advance = 0;                  // pixels
  int width = 0, height = 0;        // the mask's size
  int left = 0, bottom = 0;         // where the mask's bottom-left corner lies, from the origin, y up
  std::vector<unsigned char> mask;  // width x height, row by row from the top; 1 where it draws
  // The box of what it draws, in pixels from the origin, y up; empty when
  // it draws nothing (x0 == x1).
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Draws() const { return x1 > x0; }
};

struct OtFont {
  int ascent = 0, descent = 0;  // pixels above and below the baseline
  int ppem = 1;                 // the native size: one font pixel one screen pixel
  int unit = 1;                 // font units a pixel
  int upem() const { return ppem * unit; }
  std::vector<OtGlyph> glyphs;  // by glyph id: .notdef, the set's glyphs in code order, then any layers
  std::vector<std::pair<char32_t, int>> cmap;  // code point and glyph id, by code point
  // A base glyph and its colour layers: glyph id and colour index, lowest colour first.
  struct Layers {
    int base;
    std::vector<std::pair<int, int>> layers;
  };
  std::vector<Layers> colour;
  bool monospaced = false;
  std::string name;             // the full name
  std::string family, style;    // the family and its style ("Regular")
  core::FontTail meta;          // the set's settings: version, designer, licence ...
  std::int64_t modified = 0;  // seconds since 1970
};

// The font of a glyph set: every glyph with characters under each of its
// code points, and
// with `layers` one glyph more for each colour a glyph uses.
OtFont PlanFont(const Font& font, const ExportOptions& o, bool layers);

// head, hhea, maxp, OS/2, name, cmap, post and hmtx. With outlines maxp is
// version 1.0 with the largest glyph's points and contours, and head names
// the glyf table's long offsets; without it is version 0.5.
struct OutlineCounts {
  int points = 0, contours = 0;
  int stack = 0;  // the most stack elements the instructions use
};
std::vector<core::sfnt::Table> SharedTables(const OtFont& f, const OutlineCounts* outlines);

// `v` for a 16-bit field of the font, `what` naming it for the refusal:
// a value that does not fit ends the export (status 1) before anything is
// written, rather than wrapping.
std::uint16_t FitU16(long v, const char* what);
std::int16_t FitI16(long v, const char* what);

// Whether the set's glyphs use more than one ink colour.
bool UsesSeveralColours(const Font& font);

}  // namespace fnt
