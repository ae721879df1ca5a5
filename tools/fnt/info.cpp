// `info`: one line per glyph (code, Unicode code point, character, width,
// height) and a summary.
#include <algorithm>
#include <cstdio>

#include "core/cp437.h"
#include "tools/fnt/fnt.h"

namespace fnt {

std::string FormatInfo(const std::string& path, core::Sprite* const* fonts) {
  std::string out;
  int glyphs = 0, min_w = 255, max_w = 0, min_h = 255, max_h = 0;
  for (int c = 0; c < 256; ++c) {
    const core::Sprite* s = fonts[c];
    if (!IsGlyph(s)) continue;
    if (glyphs++ == 0) out += "code  U+    char  width  height\n";
    const char32_t cp = core::cp437::to_unicode(static_cast<std::uint8_t>(c));
    // Code 0 has no character to show; every other code shows one.
    const std::string ch = HasCharacter(c) ? core::cp437::utf8(cp) : " ";
    AppendF(&out, "%4d  %04X  %s     %5d  %6d\n", c, static_cast<unsigned>(cp), ch.c_str(), Width(s), Height(s));
    min_w = std::min(min_w, Width(s));
    max_w = std::max(max_w, Width(s));
    min_h = std::min(min_h, Height(s));
    max_h = std::max(max_h, Height(s));
  }
  if (glyphs == 0) {
    out += path + ": no glyphs, all 256 slots empty\n";
    return out;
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
  return out;
}

}  // namespace fnt
