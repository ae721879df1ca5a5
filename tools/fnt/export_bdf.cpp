// BDF 2.1: every glyph but slot 0 under its Unicode code point, ink (any
// colour but 0) as set bits, standing on the baseline given in rows from
// its top.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

constexpr int kQuestionMark = '?', kSpace = ' ';

// XLFD fields cannot hold '-', '?', '*', ',' or '"'; keep a readable name.
std::string XlfdField(const std::string& name) {
  std::string s;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    s.push_back(u >= 0x20 && u < 0x7f && c != '-' && c != '?' && c != '*' && c != ',' && c != '"' ? c : '_');
  }
  return s.empty() ? "glyphster" : s;
}

void Line(std::string* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Line(std::string* out, const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  *out += buf;
  *out += '\n';
}

}  // namespace

std::string ExportBdf(const unsigned char* /*pal*/, Sprite* const* fonts, const ExportOptions& o) {
  // The font's box: its ascent is the highest glyph top above the baseline,
  // its descent the lowest glyph bottom below it.
  int chars = 0, max_w = 0, top = 0, bottom = 0, first = -1;
  bool same_advance = true;
  int advance = -1;
  long advance_sum = 0;
  for (int c = 0; c < 256; ++c) {
    const Sprite* s = fonts[c];
    if (!IsGlyph(s) || !HasCharacter(c)) continue;
    ++chars;
    if (first < 0) first = c;
    const int h = Height(s), b = Baseline(s, o);
    max_w = std::max(max_w, Width(s));
    if (h > 0) {
      top = std::max(top, b);
      bottom = std::min(bottom, b - h);
    }
    const int adv = Width(s) + o.spacing;
    if (advance >= 0 && adv != advance) same_advance = false;
    advance = adv;
    advance_sum += adv;
  }
  const int ascent = top, descent = -bottom;
  const int pixel_size = std::max(1, ascent + descent);
  const int average = chars ? static_cast<int>((advance_sum * 10 + chars / 2) / chars) : 0;
  const std::string family = XlfdField(o.name);
  const char spacing = same_advance ? 'M' : 'P';
  // Slot 63 ('?') is the usual stand-in for a missing character.
  const int default_char = IsGlyph(fonts[kQuestionMark]) ? kQuestionMark : IsGlyph(fonts[kSpace]) ? kSpace : static_cast<int>(cp437::to_unicode(static_cast<std::uint8_t>(first)));

  std::string out;
  Line(&out, "STARTFONT 2.1");
  Line(&out, "FONT -glyphster-%s-Medium-R-Normal--%d-%d-72-72-%c-%d-ISO10646-1", family.c_str(), pixel_size,
       pixel_size * 10, spacing, average);
  Line(&out, "SIZE %d 72 72", pixel_size);
  Line(&out, "FONTBOUNDINGBOX %d %d 0 %d", max_w, top - bottom, bottom);
  Line(&out, "STARTPROPERTIES 17");
  Line(&out, "FOUNDRY \"glyphster\"");
  Line(&out, "FAMILY_NAME \"%s\"", family.c_str());
  Line(&out, "WEIGHT_NAME \"Medium\"");
  Line(&out, "SLANT \"R\"");
  Line(&out, "SETWIDTH_NAME \"Normal\"");
  Line(&out, "ADD_STYLE_NAME \"\"");
  Line(&out, "PIXEL_SIZE %d", pixel_size);
  Line(&out, "POINT_SIZE %d", pixel_size * 10);
  Line(&out, "RESOLUTION_X 72");
  Line(&out, "RESOLUTION_Y 72");
  Line(&out, "SPACING \"%c\"", spacing);
  Line(&out, "AVERAGE_WIDTH %d", average);
  Line(&out, "CHARSET_REGISTRY \"ISO10646\"");
  Line(&out, "CHARSET_ENCODING \"1\"");
  Line(&out, "FONT_ASCENT %d", ascent);
  Line(&out, "FONT_DESCENT %d", descent);
  Line(&out, "DEFAULT_CHAR %d", default_char);
  Line(&out, "ENDPROPERTIES");
  Line(&out, "CHARS %d", chars);
  for (int c = 0; c < 256; ++c) {
    const Sprite* s = fonts[c];
    if (!IsGlyph(s) || !HasCharacter(c)) continue;
    const unsigned cp = cp437::to_unicode(static_cast<std::uint8_t>(c));
    const int w = Width(s), h = Height(s), adv = w + o.spacing;
    Line(&out, "STARTCHAR uni%04X", cp);
    Line(&out, "ENCODING %u", cp);
    Line(&out, "SWIDTH %d 0", (adv * 1000 + pixel_size / 2) / pixel_size);
    Line(&out, "DWIDTH %d 0", adv);
    // A glyph of no rows is a blank: no bitmap, only its advance.
    if (h == 0) Line(&out, "BBX 0 0 0 0");
    else Line(&out, "BBX %d %d 0 %d", w, h, Baseline(s, o) - h);
    Line(&out, "BITMAP");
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
      Line(&out, "%s", hex.c_str());
    }
    Line(&out, "ENDCHAR");
  }
  Line(&out, "ENDFONT");
  return out;
}

}  // namespace fnt
