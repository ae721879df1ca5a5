// The preview sheet: every glyph in the font's colours (colour 0 included,
// so that each record's full box shows), sixteen to a row in code order,
// each under a label with its code (and its character, when that is plain
// ASCII), lettered in the built-in 8-row character set.
#include <algorithm>
#include <cstdio>

#include "core/builtin_charsets.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

constexpr int kPerRow = 16;
constexpr long kMaxSheetPixels = 64L << 20;  // a picture viewers still open
constexpr int kMargin = 6;       // around the sheet and between cells
constexpr int kLabelTop = 2;     // the set's letters fill rows 2 to 6 of 8
constexpr int kLabelRows = 5;
constexpr int kLabelGap = 3;     // rows between a label and its glyph
constexpr unsigned char kBackground[3] = {48, 48, 48};
constexpr unsigned char kInk[3] = {224, 224, 224};

// The columns of the set's 8 that a character's ink spans.
void InkSpan(unsigned char ch, int* first, int* last) {
  *first = 8;
  *last = -1;
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b)
      if (BuiltinCharset8[ch * 8 + r] & (0x80 >> b)) {
        *first = std::min(*first, b);
        *last = std::max(*last, b);
      }
}

int LabelWidth(const std::string& text) {
  int w = 0;
  for (char c : text) {
    int first, last;
    InkSpan(static_cast<unsigned char>(c), &first, &last);
    w += last < 0 ? 3 : last - first + 2;
  }
  return w;
}

struct Sheet {
  int width, height;
  std::vector<unsigned char> rgb;
  void Put(int x, int y, const unsigned char* c) {
    unsigned char* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
    p[0] = c[0], p[1] = c[1], p[2] = c[2];
  }
  void Text(int x, int y, const std::string& text) {
    for (char ch : text) {
      const unsigned char u = static_cast<unsigned char>(ch);
      int first, last;
      InkSpan(u, &first, &last);
      if (last < 0) {
        x += 3;
        continue;
      }
      for (int r = 0; r < kLabelRows; ++r)
        for (int b = first; b <= last; ++b)
          if (BuiltinCharset8[u * 8 + kLabelTop + r] & (0x80 >> b)) Put(x + b - first, y + r, kInk);
      x += last - first + 2;
    }
  }
};

std::string Label(int code) {
  char buf[16];
  if (code > 32 && code < 127) std::snprintf(buf, sizeof buf, "%d %c", code, code);
  else std::snprintf(buf, sizeof buf, "%d", code);
  return buf;
}

}  // namespace

std::string ExportPngSheet(const unsigned char* /*pal*/, Sprite* const* fonts, const ExportOptions& o) {
  std::vector<int> codes;
  int cell_w = 1, glyph_h = 0;
  for (int c = 0; c < 256; ++c)
    if (IsGlyph(fonts[c])) {
      codes.push_back(c);
      cell_w = std::max({cell_w, Width(fonts[c]) * o.scale, LabelWidth(Label(c))});
      glyph_h = std::max(glyph_h, Height(fonts[c]) * o.scale);
    }
  const int cell_h = kLabelRows + kLabelGap + glyph_h;
  const int columns = std::min<int>(kPerRow, static_cast<int>(codes.size()));
  const int rows = (static_cast<int>(codes.size()) + kPerRow - 1) / kPerRow;
  Sheet sheet{kMargin + columns * (cell_w + kMargin), kMargin + rows * (cell_h + kMargin), {}};
  if (static_cast<long>(sheet.width) * sheet.height > kMaxSheetPixels)
    Fail(kFailed, "the sheet would be %d x %d pixels; a smaller --scale makes it smaller", sheet.width, sheet.height);
  sheet.rgb.resize(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 3);
  for (std::size_t i = 0; i < sheet.rgb.size(); i += 3)
    std::copy(kBackground, kBackground + 3, sheet.rgb.begin() + static_cast<long>(i));

  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int cx = kMargin + static_cast<int>(i % kPerRow) * (cell_w + kMargin);
    const int cy = kMargin + static_cast<int>(i / kPerRow) * (cell_h + kMargin);
    sheet.Text(cx, cy, Label(codes[i]));
    const Sprite* s = fonts[codes[i]];
    const int w = Width(s), h = Height(s);
    for (int r = 0; r < h * o.scale; ++r)
      for (int col = 0; col < w * o.scale; ++col) {
        const unsigned char v = Pixels(s)[(r / o.scale) * w + col / o.scale];
        const unsigned char rgb[3] = {o.rgb[static_cast<std::size_t>(v * 3)], o.rgb[static_cast<std::size_t>(v * 3 + 1)], o.rgb[static_cast<std::size_t>(v * 3 + 2)]};
        sheet.Put(cx + col, cy + kLabelRows + kLabelGap + r, rgb);
      }
  }
  return EncodePng(sheet.width, sheet.height, 3, sheet.rgb);
}

}  // namespace fnt
