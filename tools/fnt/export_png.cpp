// The preview sheet: every glyph in the font's colours (colour 0 included,
// so that each record's full box shows), sixteen to a row in code order,
// each under a label with its code (and its character, when that is plain
// ASCII), lettered in the built-in 8-row character set.
#include <algorithm>
#include <array>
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
// Measured on the benchmark's sheet of 256 glyphs of 64 x 64 (2150 x 2278,
// indexed): the Up filter at zlib level 3 encodes it in 17 ms into 116 KB,
// where no filter at the default level 6 takes 37 ms for 87 KB, Paeth 24 ms
// for 112 KB, the default filter search on the same sheet in RGB 149 ms for
// 113 KB. Level 4 and up cost twice the time for a quarter off the size.
constexpr core::PngCompression kSheetCompression{2, 3};

// The columns of the set's 8 that a character's ink spans.
void InkSpan(unsigned char ch, int* first, int* last) {
  *first = 8;
  *last = -1;
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b)
      if (core::BuiltinCharset8[ch * 8 + r] & (0x80 >> b)) {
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

std::string Label(int code) {
  char buf[16];
  if (code > 32 && code < 127) std::snprintf(buf, sizeof buf, "%d %c", code, code);
  else std::snprintf(buf, sizeof buf, "%d", code);
  return buf;
}


// The sheet's colours by number: the font's 256, then the background and
// the labels' ink.
constexpr int kBackgroundColour = 256, kInkColour = 257, kColours = 258;

// The sheet in pixels of one type: colour indices of an indexed PNG, or red,
// green, blue bytes when the sheet has more than 256 colours.
template <typename Pixel>
struct Sheet {
  int width, height;
  const Pixel* colour;  // kColours entries
  std::vector<Pixel> px;
  Pixel* Row(int y) { return px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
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
          if (core::BuiltinCharset8[u * 8 + kLabelTop + r] & (0x80 >> b))
            Row(y + r)[x + b - first] = colour[kInkColour];
      x += last - first + 2;
    }
  }
  // A glyph `scale` times its size with its top-left pixel at (x, y): each
  // row widened once, then copied down.
  void Glyph(int x, int y, const core::Sprite* s, int scale) {
    const int w = Width(s), h = Height(s);
    for (int r = 0; r < h; ++r) {
      Pixel* out = Row(y + r * scale) + x;
      const unsigned char* in = Pixels(s) + r * w;
      for (int c = 0; c < w; ++c)
        for (int k = 0; k < scale; ++k) out[c * scale + k] = colour[in[c]];
      for (int k = 1; k < scale; ++k) std::copy(out, out + w * scale, Row(y + r * scale + k) + x);
    }
  }
};

// The whole sheet drawn in pixels of one type.
struct Layout {
  std::vector<int> codes;
  int cell_w, cell_h, width, height;
};
template <typename Pixel>
std::vector<Pixel> Draw(const Layout& l, const core::Sprite* const* fonts, int scale, const Pixel* colour) {
  Sheet<Pixel> sheet{l.width, l.height, colour, {}};
  sheet.px.assign(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height), colour[kBackgroundColour]);
  for (std::size_t i = 0; i < l.codes.size(); ++i) {
    const int cx = kMargin + static_cast<int>(i % kPerRow) * (l.cell_w + kMargin);
    const int cy = kMargin + static_cast<int>(i / kPerRow) * (l.cell_h + kMargin);
    sheet.Text(cx, cy, Label(l.codes[i]));
    sheet.Glyph(cx, cy + kLabelRows + kLabelGap, fonts[l.codes[i]], scale);
  }
  return std::move(sheet.px);
}

}  // namespace

std::string ExportPngSheet(const Font& font, const ExportOptions& o) {
  // The sheet shows the first set's 256 slots by code.
  const core::Sprite* fonts[256];
  for (int c = 0; c < 256; ++c) fonts[c] = font.glyphs[static_cast<std::size_t>(c)].record;
  Layout l;
  int cell_w = 1, glyph_h = 0;
  bool used[256] = {};
  for (int c = 0; c < 256; ++c)
    if (IsGlyph(fonts[c])) {
      l.codes.push_back(c);
      cell_w = std::max({cell_w, Width(fonts[c]) * o.scale, LabelWidth(Label(c))});
      glyph_h = std::max(glyph_h, Height(fonts[c]) * o.scale);
      for (int i = 0; i < Width(fonts[c]) * Height(fonts[c]); ++i) used[Pixels(fonts[c])[i]] = true;
    }
  l.cell_w = cell_w;
  l.cell_h = kLabelRows + kLabelGap + glyph_h;
  const int columns = std::min<int>(kPerRow, static_cast<int>(l.codes.size()));
  const int rows = (static_cast<int>(l.codes.size()) + kPerRow - 1) / kPerRow;
  l.width = kMargin + columns * (cell_w + kMargin);
  l.height = kMargin + rows * (l.cell_h + kMargin);
  if (static_cast<long>(l.width) * l.height > kMaxSheetPixels)
    Fail(kFailed, "the sheet would be %d x %d pixels; a smaller --scale makes it smaller", l.width, l.height);

  std::array<unsigned char, 3> rgb[kColours];
  for (std::size_t v = 0; v < 256; ++v) rgb[v] = {o.rgb[v * 3], o.rgb[v * 3 + 1], o.rgb[v * 3 + 2]};
  rgb[kBackgroundColour] = {kBackground[0], kBackground[1], kBackground[2]};
  rgb[kInkColour] = {kInk[0], kInk[1], kInk[2]};

  // An indexed PNG of the colours the sheet shows, each once, when they are
  // 256 at most: the background first, the labels' ink, then the glyphs'.
  std::vector<unsigned char> palette;
  unsigned char index[kColours] = {};
  auto add = [&](int colour) {
    for (std::size_t e = 0; e < palette.size(); e += 3)
      if (std::equal(rgb[colour].begin(), rgb[colour].end(), palette.begin() + static_cast<long>(e))) {
        index[colour] = static_cast<unsigned char>(e / 3);
        return true;
      }
    if (palette.size() == 256 * 3) return false;
    index[colour] = static_cast<unsigned char>(palette.size() / 3);
    palette.insert(palette.end(), rgb[colour].begin(), rgb[colour].end());
    return true;
  };
  bool indexed = add(kBackgroundColour) && add(kInkColour);
  for (int v = 0; v < 256 && indexed; ++v)
    if (used[v]) indexed = add(v);

  core::PngImage image;
  image.width = l.width;
  image.height = l.height;
  if (indexed) {
    const std::vector<unsigned char> px = Draw<unsigned char>(l, fonts, o.scale, index);
    image.type = core::PngImage::kIndexed;
    image.pixels = px.data();
    image.palette = palette.data();
    image.entries = static_cast<int>(palette.size() / 3);
    return EncodePng(image, kSheetCompression);
  }
  const std::vector<std::array<unsigned char, 3>> px = Draw<std::array<unsigned char, 3>>(l, fonts, o.scale, rgb);
  static_assert(sizeof(px[0]) == 3, "RGB pixels lie three bytes apart");
  image.type = core::PngImage::kRgb;
  image.pixels = px.front().data();
  return EncodePng(image, kSheetCompression);
}

}  // namespace fnt
