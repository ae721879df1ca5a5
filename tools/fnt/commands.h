// The commands that read the editor's files: font files and pictures.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/font_tail.h"
#include "tools/fnt/fnt.h"

namespace fnt {

// What a command does with a font file's tail (its settings).
enum class TailUse {
  kRefuseDamaged,  // use a good one; a damaged one fails the command (status 1)
  kReport,         // use a good one; a damaged one is left out, why in set->tail_damage
  kIgnore,         // --ignore-tail: the set as an older reader sees it, no tail
};
// Reads a font file into *set, or fails (status 1) saying why it is not one.
void LoadFont(const std::string& path, GlyphSet* set, TailUse use = TailUse::kRefuseDamaged);

// The colours of a PCX or PNG picture at 8 bits into *rgb; fails (status 1) when
// it is no picture or its colours for the glyphs' colour indices are not
// the set's.
void PictureColours(const std::string& path, const GlyphSet& set, std::array<unsigned char, 768>* rgb);

// One band of `cut`. A run band (Y:H:CHARS): rows y to y + h - 1, its runs
// of ink columns the glyphs of its characters in order. A grid band
// (X,Y:WxH:CHARS): cells of w x h from (x, y), left to right, a row of cells
// lower at the picture's right edge (or after CutRequest::columns cells),
// one cell a character. An image-font band (love:CHARS): the glyphs between
// columns of the separator colour, the top-left pixel's, the whole picture
// high. An SFont band (sfont:CHARS): the top row marks the gaps between
// glyphs in its marker colour; each glyph the columns between marks, the
// rows below the top row.
enum class BandKind { kRuns, kGrid, kImageFont, kSfont };
struct Band {
  std::string text;   // as given, for messages
  BandKind kind = BandKind::kRuns;
  int x = 0, y = 0, w = 0, h = 0;
  std::string chars;  // UTF-8, with the escapes of band_chars.h
};

struct CutRequest {
  std::string picture, output, into;
  std::vector<Band> bands;
  int gap = 0;           // run bands: runs this many blank columns apart or closer are one glyph
  int space = 0;         // columns of the blank added as the space; 0: none
  bool no_trim = false;  // grid bands: every cell whole
  int columns = 0;       // grid bands: cells a row; 0: as many as the picture is wide
  bool fit_check = true; // grid bands: refuse cells whose edges cut through ink
  bool dry_run = false;  // say what each place becomes; write nothing
  int baseline = -1;     // rows from the glyphs' tops to their baseline; -1: found from the capitals and digits
  bool ignore_tail = false;  // --into's tail is not read
  // --codepage: every character by its byte in this code page, the whole set
  // numbered by it; null: code page 437 codes, other characters in free slots.
  const core::codepage::CodePage* codepage = nullptr;
};

// `set`: each setting given, the rest as the file has them.
struct SetRequest {
  std::string path;
  bool ignore_tail = false;                 // start from no tail (one that is damaged)
  std::optional<int> baseline, spacing;     // given: the value, or -1 to take it out
  std::vector<std::pair<core::TailText, std::string>> texts;  // given: the text, "" to take it out
  std::vector<std::pair<int, std::vector<char32_t>>> chars;   // --char SLOT=...: the slot's characters
};
// Writes the settings into the font file's tail; fails (status 1) saying why.
int SetCommand(const SetRequest& req);

// Cuts the bands and writes the font file; fails (status 1) on any band that
// does not match, with nothing written.
int CutCommand(const CutRequest& req);

}  // namespace fnt
