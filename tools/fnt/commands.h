// The commands that read the editor's files: font files and pictures.
#pragma once

#include <string>
#include <vector>

#include "tools/fnt/fnt.h"

namespace fnt {

// Reads a font file into *set, or fails (status 1) saying why it is not one.
void LoadFont(const std::string& path, GlyphSet* set);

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
