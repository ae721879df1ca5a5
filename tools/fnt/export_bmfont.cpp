// AngelCode BMFont: the text descriptor and one RGBA page holding every glyph
// but slot 0 in its own colours, colour 0 transparent.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/cp437.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {
constexpr int kGap = 1;  // free pixels between glyphs on the page ("spacing=1,1")

std::string Quoted(const std::string& s) {
  std::string q;
  for (char c : s) q.push_back(c == '"' || static_cast<unsigned char>(c) < 0x20 ? '_' : c);
  return q;
}
}  // namespace

BmFont ExportBmfont(const Font& font, const ExportOptions& o) {
  struct Placed {
    const Glyph* glyph;
    int x, y;
  };
  std::vector<Placed> placed;
  int top = 0, bottom = 0, max_w = 1;
  std::size_t ids = 0;
  for (const Glyph& g : font.glyphs) {
    const core::Sprite* s = g.record;
    if (!IsGlyph(s) || g.chars.empty()) continue;
    placed.push_back({&g, 0, 0});
    ids += g.chars.size();
    max_w = std::max(max_w, Width(s));
    if (Height(s) > 0) {
      top = std::max(top, Baseline(g, o));
      bottom = std::min(bottom, Baseline(g, o) - Height(s));
    }
  }
  // Shelves left to right, top to bottom, in code order, on the narrowest
  // page of a power-of-two width (64 at least) that is no taller than wide;
  // its height is rounded up to a power of two as well.
  auto pack = [&](int page_w) {
    int x = 0, y = 0, shelf = 0;
    for (Placed& p : placed) {
      const core::Sprite* s = p.glyph->record;
      if (Height(s) == 0) continue;  // a blank takes no room on the page
      if (x + Width(s) > page_w) {
        x = 0;
        y += shelf + kGap;
        shelf = 0;
      }
      p.x = x;
      p.y = y;
      x += Width(s) + kGap;
      shelf = std::max(shelf, Height(s));
    }
    return y + shelf;
  };
  int page_w = 64;
  while (page_w < max_w) page_w *= 2;
  int used_h = pack(page_w);
  while (used_h > page_w) {
    page_w *= 2;
    used_h = pack(page_w);
  }
  int page_h = 1;
  while (page_h < used_h) page_h *= 2;

  std::vector<unsigned char> rgba(static_cast<std::size_t>(page_w) * static_cast<std::size_t>(page_h) * 4, 0);
  for (const Placed& p : placed) {
    const core::Sprite* s = p.glyph->record;
    const int w = Width(s), h = Height(s);
    for (int r = 0; r < h; ++r)
      for (int col = 0; col < w; ++col) {
        const unsigned char v = Pixels(s)[r * w + col];
        if (v == 0) continue;
        unsigned char* px = &rgba[(static_cast<std::size_t>(p.y + r) * static_cast<std::size_t>(page_w) +
                                   static_cast<std::size_t>(p.x + col)) * 4];
        px[0] = o.rgb[static_cast<std::size_t>(v * 3)];
        px[1] = o.rgb[static_cast<std::size_t>(v * 3 + 1)];
        px[2] = o.rgb[static_cast<std::size_t>(v * 3 + 2)];
        px[3] = 255;
      }
  }

  const int line_height = top - bottom;
  std::string d;
  AppendF(&d,
          "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
          "padding=0,0,0,0 spacing=%d,%d\n",
          Quoted(o.name).c_str(), line_height, kGap, kGap);
  AppendF(&d, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", line_height, top, page_w,
          page_h);
  d += "page id=0 file=\"" + Quoted(o.page_file) + "\"\n";
  AppendF(&d, "chars count=%zu\n", ids);
  // One char for each character, those of one glyph sharing its place on
  // the page.
  for (const Placed& p : placed)
    for (char32_t cp : p.glyph->chars) {
      const core::Sprite* s = p.glyph->record;
      const int w = Width(s), h = Height(s);
      // A glyph of no rows is a blank: nothing on the page, only its advance.
      AppendF(&d, "char id=%u x=%d y=%d width=%d height=%d xoffset=0 yoffset=%d xadvance=%d page=0 chnl=15\n",
              static_cast<unsigned>(cp), p.x, p.y, h ? w : 0, h, h ? top - Baseline(*p.glyph, o) : 0, w + o.spacing);
    }
  core::PngImage page;
  page.width = page_w;
  page.height = page_h;
  page.type = core::PngImage::kRgba;
  page.pixels = rgba.data();
  return {d, EncodePng(page, kRgbaCompression)};
}

}  // namespace fnt
