// The commands that read the editor's files: font files and pictures.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/fnt/fnt.h"

namespace fnt {

// Reads a font file into *set, or fails (status 1) saying why it is not one.
void LoadFont(const std::string& path, GlyphSet* set);

// The colours of a PCX or PNG picture at 8 bits into *rgb; fails (status 1) when
// it is no picture or its colours for the glyphs' colour indices are not
// the set's.
void PictureColours(const std::string& path, const GlyphSet& set, std::array<unsigned char, 768>* rgb);

// One band of `cut`: rows y to y + h - 1, the characters of its runs in order.
struct Band {
  std::string text;   // as given, for messages
  int y = 0, h = 0;
  std::string chars;  // UTF-8
};

struct CutRequest {
  std::string picture, output, into;
  std::vector<Band> bands;
};

// Cuts the bands and writes the font file; fails (status 1) on any band that
// does not match, with nothing written.
int CutCommand(const CutRequest& req);

}  // namespace fnt
