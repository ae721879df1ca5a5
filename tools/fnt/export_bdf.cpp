// BDF 2.1: every glyph but slot 0 under its Unicode code point, ink (any
// colour but 0) as set bits, standing on the baseline given in rows from
// its top.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/cp437.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

constexpr int kSpace = ' ';

// A BDF string property: a double quote is written twice; no line breaks.
std::string PropertyString(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == '"') s += "\"\"";
    else s.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  }
  return s;
}

// XLFD fields cannot hold '-', '?', '*', ',' or '"'; keep a readable name.
std::string XlfdField(const std::string& name) {
  std::string s;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    s.push_back(u >= 0x20 && u < 0x7f && c != '-' && c != '?' && c != '*' && c != ',' && c != '"' ? c : '_');
  }
  return s.empty() ? "glyphster" : s;
}


}  // namespace

std::string ExportBdf(const Font& font, const ExportOptions& o) {
  // The font's box: its ascent is the highest glyph top above the baseline,
  // its descent the lowest glyph bottom below it. BDF maps one encoding to
  // a glyph: a glyph of several characters is written once for each.
  int chars = 0, max_w = 0, top = 0, bottom = 0;
  bool same_advance = true;
  int advance = -1;
  long advance_sum = 0;
  for (const Glyph& g : font.glyphs) {
    const core::Sprite* s = g.record;
    if (!IsGlyph(s) || g.chars.empty()) continue;
    chars += static_cast<int>(g.chars.size());
    const int h = Height(s), b = Baseline(g, o);
    max_w = std::max(max_w, Width(s));
    if (h > 0) {
      top = std::max(top, b);
      bottom = std::min(bottom, b - h);
    }
    const int adv = Width(s) + o.spacing;
    if (advance >= 0 && adv != advance) same_advance = false;
    advance = adv;
    advance_sum += static_cast<long>(adv) * static_cast<long>(g.chars.size());
  }
  const int ascent = top, descent = -bottom;
  const int pixel_size = std::max(1, ascent + descent);
  const int average = chars ? static_cast<int>((advance_sum * 10 + chars / 2) / chars) : 0;
  const std::string family = XlfdField(FamilyName(font, o));
  const char spacing = same_advance ? 'M' : 'P';
  // What a program draws for a character the font lacks: the space, which
  // draws nothing; without one the property is left out, so that no letter
  // stands in for every missing character.
  const bool default_char = GlyphOf(font, kSpace) != nullptr;

  std::string out;
  AppendF(&out, "STARTFONT 2.1\n");
  AppendF(&out, "FONT -glyphster-%s-Medium-R-Normal--%d-%d-72-72-%c-%d-ISO10646-1\n", family.c_str(), pixel_size,
       pixel_size * 10, spacing, average);
  AppendF(&out, "SIZE %d 72 72\n", pixel_size);
  AppendF(&out, "FONTBOUNDINGBOX %d %d 0 %d\n", max_w, top - bottom, bottom);
  // The publishing metadata, as BDF's own properties.
  const core::FontTail& meta = font.settings;
  std::vector<std::pair<const char*, std::string>> texts;
  if (!meta.text(core::TailText::kCopyright).empty()) texts.emplace_back("COPYRIGHT", meta.text(core::TailText::kCopyright));
  if (!meta.text(core::TailText::kVersion).empty()) texts.emplace_back("FONT_VERSION", meta.text(core::TailText::kVersion));
  std::string notice = meta.text(core::TailText::kLicence);
  if (!notice.empty() && !meta.text(core::TailText::kLicenceUrl).empty())
    notice += " (" + meta.text(core::TailText::kLicenceUrl) + ")";
  if (!meta.text(core::TailText::kDesigner).empty())
    notice = (notice.empty() ? "" : notice + "; ") + "designed by " + meta.text(core::TailText::kDesigner);
  if (!notice.empty()) texts.emplace_back("NOTICE", notice);
  AppendF(&out, "STARTPROPERTIES %zu\n", (default_char ? 17 : 16) + texts.size());
  AppendF(&out, "FOUNDRY \"glyphster\"\n");
  AppendF(&out, "FAMILY_NAME \"%s\"\n", family.c_str());
  for (const auto& [property, text] : texts) AppendF(&out, "%s \"%s\"\n", property, PropertyString(text).c_str());
  AppendF(&out, "WEIGHT_NAME \"Medium\"\n");
  AppendF(&out, "SLANT \"R\"\n");
  AppendF(&out, "SETWIDTH_NAME \"Normal\"\n");
  AppendF(&out, "ADD_STYLE_NAME \"\"\n");
  AppendF(&out, "PIXEL_SIZE %d\n", pixel_size);
  AppendF(&out, "POINT_SIZE %d\n", pixel_size * 10);
  AppendF(&out, "RESOLUTION_X 72\n");
  AppendF(&out, "RESOLUTION_Y 72\n");
  AppendF(&out, "SPACING \"%c\"\n", spacing);
  AppendF(&out, "AVERAGE_WIDTH %d\n", average);
  AppendF(&out, "CHARSET_REGISTRY \"ISO10646\"\n");
  AppendF(&out, "CHARSET_ENCODING \"1\"\n");
  AppendF(&out, "FONT_ASCENT %d\n", ascent);
  AppendF(&out, "FONT_DESCENT %d\n", descent);
  if (default_char) AppendF(&out, "DEFAULT_CHAR %d\n", kSpace);
  AppendF(&out, "ENDPROPERTIES\n");
  AppendF(&out, "CHARS %d\n", chars);
  for (const Glyph& g : font.glyphs)
    for (const char32_t each : g.chars) {
    const core::Sprite* s = g.record;
    if (!IsGlyph(s)) continue;
    const unsigned cp = static_cast<unsigned>(each);
    const int w = Width(s), h = Height(s), adv = w + o.spacing;
    AppendF(&out, "STARTCHAR uni%04X\n", cp);
    AppendF(&out, "ENCODING %u\n", cp);
    AppendF(&out, "SWIDTH %d 0\n", (adv * 1000 + pixel_size / 2) / pixel_size);
    AppendF(&out, "DWIDTH %d 0\n", adv);
    // A glyph of no rows is a blank: no bitmap, only its advance.
    if (h == 0) AppendF(&out, "BBX 0 0 0 0\n");
    else AppendF(&out, "BBX %d %d 0 %d\n", w, h, Baseline(g, o) - h);
    AppendF(&out, "BITMAP\n");
    const unsigned char* px = Pixels(s);
    const int row_bytes = h ? (w + 7) / 8 : 0;
    for (int r = 0; r < h; ++r) {
      std::string hex;
      for (int b = 0; b < row_bytes; ++b) {
        unsigned v = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int col = b * 8 + bit;
          if (col < w && px[r * w + col] != 0) v |= 0x80u >> bit;
        }
        char two[3];
        std::snprintf(two, sizeof two, "%02X", v);
        hex += two;
      }
      AppendF(&out, "%s\n", hex.c_str());
    }
    AppendF(&out, "ENDCHAR\n");
  }
  AppendF(&out, "ENDFONT\n");
  return out;
}

}  // namespace fnt
