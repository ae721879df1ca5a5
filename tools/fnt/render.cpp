// `render`: a text set in a glyph set as a program using the font would set
// it, as an RGBA PNG, so that spacing and baseline can be seen before an
// export. Glyphs stand on one baseline per line, as the exports place them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/cp437.h"
#include "core/png_write.h"
#include "core/utf8.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {
constexpr long kMaxPixels = 64L << 20;  // a picture viewers still open
// The frame that stands for a character the set lacks.
constexpr unsigned char kFrame[3] = {255, 0, 255};
constexpr int kSpace = 0x20;
// What a byte that is not UTF-8 stands for: a character no set has.
constexpr char32_t kNoCharacter = 0xFFFD;

// The text as code points, kNewLine for a line break: "\n" (backslash, n)
// and a line feed start a new line, "\\" is one backslash.
std::vector<char32_t> Characters(const std::string& text) {
  std::u32string cps;
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    if (!core::utf8::next(text, &at, &cp)) cp = kNoCharacter;
    cps.push_back(cp);
  }
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    char32_t cp = cps[i];
    if (cp == U'\\' && i + 1 < cps.size() && (cps[i + 1] == U'n' || cps[i + 1] == U'\\'))
      cp = cps[++i] == U'n' ? U'\n' : U'\\';
    out.push_back(cp);
  }
  return out;
}
}  // namespace

std::string RenderText(const Font& font, const std::string& text, const ExportOptions& o) {
  // The line: from the highest glyph top above the baseline to the lowest
  // bottom below it, over the set's glyphs (slot 0 left out, as the exports
  // leave it out).
  int top = 0, bottom = 0;
  for (const Glyph& g : font.glyphs) {
    const core::Sprite* s = g.record;
    if (!IsGlyph(s) || g.chars.empty() || Height(s) == 0) continue;
    top = std::max(top, Baseline(g, o));
    bottom = std::min(bottom, Baseline(g, o) - Height(s));
  }
  const int line_height = top - bottom;
  if (line_height == 0) Fail(kFailed, "the set has no glyph with rows to render");
  // A missing character takes the space's advance; without a space, half
  // the line's height.
  const Glyph* space = GlyphOf(font, kSpace);
  const int missing_width = space ? Width(space->record) : std::max(1, line_height / 2);

  struct Placed {
    const Glyph* glyph;  // null: a frame
    int x, line;
  };
  std::vector<Placed> placed;
  int x = 0, line = 0, width = 0;
  for (const char32_t cp : Characters(text)) {
    if (cp == U'\n') {
      x = 0;
      ++line;
      continue;
    }
    const Glyph* g = GlyphOf(font, cp);
    const int w = g ? Width(g->record) : missing_width;
    placed.push_back({g, x, line});
    width = std::max(width, x + w);
    x += w + o.spacing;
  }
  const int height = (line + 1) * line_height;
  if (width == 0) Fail(kFailed, "the text has nothing to render");
  // Both limits known before anything is drawn: the pixels a viewer opens,
  // and the PNG writer's side.
  const long out_w = static_cast<long>(width) * o.scale, out_h = static_cast<long>(height) * o.scale;
  if (out_w * out_h > kMaxPixels || out_w > core::kPngMostSide || out_h > core::kPngMostSide)
    Fail(kFailed,
         "the picture would be %ld x %ld pixels (a PNG is at most %d a side and %ld pixels here); a shorter text or "
         "a smaller --scale makes it smaller",
         out_w, out_h, core::kPngMostSide, kMaxPixels);

  // The picture at one pixel a font pixel, then scaled by whole pixels.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  auto put = [&](int px, int py, const unsigned char* rgb) {
    unsigned char* p = &rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4];
    p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
  };
  for (const Placed& p : placed) {
    const int line_top = p.line * line_height;
    if (!p.glyph) {
      for (int c = 0; c < missing_width; ++c) put(p.x + c, line_top, kFrame), put(p.x + c, line_top + line_height - 1, kFrame);
      for (int r = 0; r < line_height; ++r) put(p.x, line_top + r, kFrame), put(p.x + missing_width - 1, line_top + r, kFrame);
      continue;
    }
    const core::Sprite* s = p.glyph->record;
    const int w = Width(s), h = Height(s), y0 = line_top + top - Baseline(*p.glyph, o);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        if (const unsigned char v = Pixels(s)[r * w + c]) put(p.x + c, y0 + r, &o.rgb[v * 3u]);
  }
  std::vector<unsigned char> scaled;
  const int sw = width * o.scale, sh = height * o.scale;
  if (o.scale > 1) {
    scaled.resize(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4);
    for (int py = 0; py < sh; ++py)
      for (int px = 0; px < sw; ++px)
        std::copy_n(&rgba[(static_cast<std::size_t>(py / o.scale) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(px / o.scale)) * 4],
                    4, &scaled[(static_cast<std::size_t>(py) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(px)) * 4]);
  }
  core::PngImage image;
  image.width = sw;
  image.height = sh;
  image.type = core::PngImage::kRgba;
  image.pixels = o.scale > 1 ? scaled.data() : rgba.data();
  return EncodePng(image, kRgbaCompression);
}

}  // namespace fnt
