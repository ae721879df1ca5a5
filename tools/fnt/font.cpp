// The font an export writes: one set's slots with their characters,
// further sets merged in by character, and the first set's settings.
#include <algorithm>
#include <cstring>

#include "core/glyph_record.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

bool SameRecord(const core::Sprite* a, const core::Sprite* b) {
  return std::memcmp(a, b, static_cast<std::size_t>(core::SpriteBytes(a))) == 0 &&
         core::SpriteBytes(a) == core::SpriteBytes(b);
}

}  // namespace

// The font borrows the set's records: a Glyph holds the set's pointer, not a copy, so the set must
// outlive the font. Slots are pushed in order, empty ones included, which keeps glyphs[c] equal to
// slot c.
Font FontOf(const GlyphSet& set) {
  Font font;
  font.settings = set.tail;
  const int baseline = set.tail.baseline.value_or(-1);
  for (int slot = 0; slot < 256; ++slot)
    font.glyphs.push_back({set.fonts[slot], core::SlotCharacters(set.tail, slot), slot, baseline});
  return font;
}

// The merged glyphs point into `set`, which must outlive *font. *differ is added to, not cleared,
// so one list can gather several merges without repeats.
void MergeInto(Font* font, const GlyphSet& set, std::vector<char32_t>* differ) {
  const Font more = FontOf(set);
  for (const Glyph& g : more.glyphs) {
    if (!IsGlyph(g.record)) continue;
    Glyph joined = g;
    joined.chars.clear();
    for (char32_t cp : g.chars) {
      // The font grows during the loop, so a character that two slots of `set` share goes to the
      // lower one. If the font has A and a slot stands for A and B, the joined glyph keeps B
      // alone.
      const Glyph* have = GlyphOf(*font, cp);
      if (!have) joined.chars.push_back(cp);
      else if (!SameRecord(have->record, g.record) && std::find(differ->begin(), differ->end(), cp) == differ->end())
        differ->push_back(cp);
    }
    if (!joined.chars.empty()) font->glyphs.push_back(std::move(joined));
  }
}

std::string FamilyName(const Font& font, const ExportOptions& o) {
  const std::string& family = font.settings.text(core::TailText::kFamily);
  return family.empty() ? o.name : family;
}

std::string StyleName(const Font& font) {
  const std::string& style = font.settings.text(core::TailText::kStyle);
  return style.empty() ? "Regular" : style;
}

// A character on a slot without columns counts as missing, so MergeInto lets a later set supply
// it.
const Glyph* GlyphOf(const Font& font, char32_t cp) {
  for (const Glyph& g : font.glyphs)
    if (IsGlyph(g.record) && std::find(g.chars.begin(), g.chars.end(), cp) != g.chars.end()) return &g;
  return nullptr;
}

}  // namespace fnt
