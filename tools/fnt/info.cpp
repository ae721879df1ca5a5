// `info`: one line per glyph (code, Unicode code point, character, width,
// height, any further characters of its slot), a summary, then the set's
// settings and what is wrong with a damaged tail.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/cp437.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

// Code 0 and other codes of no character show a blank.
std::string Shown(char32_t cp) { return cp == 0 ? " " : core::cp437::utf8(cp); }

std::string Settings(const core::FontTail& tail) {
  std::string out;
  if (tail.baseline) AppendF(&out, "baseline: %d\n", *tail.baseline);
  if (tail.spacing) AppendF(&out, "spacing: %d\n", *tail.spacing);
  for (const core::TailTextInfo& t : core::kTailTexts)
    if (!tail.text(t.which).empty()) AppendF(&out, "%s: %s\n", t.label, tail.text(t.which).c_str());
  if (!tail.unknown.empty())
    AppendF(&out, "later settings: %zu %s this version does not know, kept\n", tail.unknown.size(),
            tail.unknown.size() == 1 ? "field" : "fields");
  return out;
}

}  // namespace

std::string FormatInfo(const std::string& path, const GlyphSet& set) {
  core::Sprite* const* fonts = set.fonts;
  std::string out;
  int glyphs = 0, min_w = 255, max_w = 0, min_h = 255, max_h = 0;
  for (int c = 0; c < 256; ++c) {
    const core::Sprite* s = fonts[c];
    if (!IsGlyph(s)) continue;
    if (glyphs++ == 0) out += "code  U+    char  width  height\n";
    const std::vector<char32_t> chars = core::SlotCharacters(set.tail, c);
    const char32_t cp = chars.empty() ? 0 : chars[0];
    AppendF(&out, "%4d  %04X  %s     %5d  %6d", c, static_cast<unsigned>(cp), Shown(cp).c_str(), Width(s), Height(s));
    for (std::size_t i = 1; i < chars.size(); ++i)
      AppendF(&out, "%s U+%04X %s", i == 1 ? "  also" : ",", static_cast<unsigned>(chars[i]), Shown(chars[i]).c_str());
    out += '\n';
    min_w = std::min(min_w, Width(s));
    max_w = std::max(max_w, Width(s));
    min_h = std::min(min_h, Height(s));
    max_h = std::max(max_h, Height(s));
  }
  const std::string settings = Settings(set.tail) +
                               (set.tail_damage.empty() ? "" : "damaged tail, not used: " + set.tail_damage + "\n");
  if (glyphs == 0) {
    out += path + ": no glyphs, all 256 slots empty\n";
    return out + settings;
  }
  out += path + ": " + std::to_string(glyphs) + (glyphs == 1 ? " glyph" : " glyphs") + ", " +
         std::to_string(256 - glyphs) + " slots empty; ";
  // Built by appending: GCC 12 at -O3 warns (-Wrestrict, wrongly) on
  // " " + std::to_string(...).
  auto range = [](const char* what, int lo, int hi) {
    std::string s = what;
    s += ' ';
    s += std::to_string(lo);
    if (lo != hi) {
      s += " to ";
      s += std::to_string(hi);
    }
    return s;
  };
  out += range(glyphs == 1 ? "width" : "widths", min_w, max_w) + ", " +
         range(glyphs == 1 ? "height" : "heights", min_h, max_h) + "\n";
  return out + settings;
}

}  // namespace fnt
