// `import`: a font of another program into .fnt files, each glyph in a slot
// by its character, its record as wide as its advance and as high as the
// font's ascent plus descent, so that bearings, baseline and advance are
// blank rows and columns of the record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/bitmap_font.h"
#include "tools/fnt/commands.h"
#include "tools/fnt/fnt.h"
#include "tools/fnt/importers.h"

namespace fnt {

// One .fnt file of an import: the glyphs (by index into the font) and
// their slots.
struct ImportPart {
  std::vector<std::pair<int, std::size_t>> slots;
};

struct ImportPlan {
  int ascent = 0, descent = 0;  // the records' rows above and below the baseline
  // Per glyph of the font: the record's first column from the origin (0, or
  // less for ink left of it) and its width; width 0 for a glyph left out.
  std::vector<int> x0, width;
  // Per glyph: the characters it keeps (those in the range, each once).
  std::vector<std::vector<char32_t>> chars;
  std::vector<ImportPart> parts;  // each of at most 255 glyphs
  std::vector<std::string> notes;  // what a .fnt cannot hold, glyph by glyph
  std::size_t glyphs = 0;          // glyphs taken
};

// The plan for the font: which glyphs fit a .fnt and where they go; fails
// (status 1) when the font's lines are higher than a record can be.
ImportPlan PlanImport(const std::string& path, const core::BitmapFont& font, const ImportRequest& request);
// The records, palette and tail of one part: its characters where they are
// not code page 437's, the baseline at the ascent, spacing 0 (the records
// hold the advances), the font's names.
void FillPart(const core::BitmapFont& font, const ImportPlan& plan, const ImportPart& part, GlyphSet* set);
// "U+0041 'A'", or the glyph's own name when it stands for no character.
std::string GlyphLabel(const core::FontGlyph& g, const std::vector<char32_t>& chars);
// The name of part `n` (from 0) of output `out`: OUT.fnt, OUT-2.fnt, ...
std::string PartName(const std::string& out, std::size_t n);

// The font at `path` as glyph sets appended to *sets: a .fnt file's one set
// (its tail read as `use` says), or every file a font of another program
// imports to. True for the latter, with its font and plan in *foreign.
struct ForeignFont {
  core::BitmapFont font;
  ImportPlan plan;
};
bool LoadSets(const std::string& path, const ImportRequest& request, TailUse use,
              std::vector<std::unique_ptr<GlyphSet>>* sets, ForeignFont* foreign);

struct ImportArgs {
  std::string font, output;
  ImportRequest request;
};
int ImportCommand(const ImportArgs& args);
// `import --help`, its formats from the table of importers.
std::string ImportHelp();
// "A-B", each a code point as 65, 0x41 or U+0041, into request's range;
// false when it is not one.
bool ParseRange(const std::string& text, ImportRequest* request);

// `info` on a font of another program: its names and metrics, one line per
// glyph, and what import would make of it.
std::string FormatForeignInfo(const std::string& path, const core::BitmapFont& font, const ImportPlan& plan);

}  // namespace fnt
