// The BMFont descriptor reader and the font made of it with pages of
// patterned pixels: every rectangle read lies on its page, colours stay
// within 255, and whatever is refused says why.
#include <cstddef>
#include <cstdint>

#include "core/bmfont_font.h"
#include "fuzz/font_model_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::BmfontDescriptor d;
  std::string why;
  if (!core::ReadBmfontDescriptor(data, size, &d, &why)) {
    fuzz::Check(!why.empty());
    return 0;
  }
  for (const std::string& page : d.pages)
    if (!page.empty()) (void)core::IsPlainPageName(page);
  std::vector<core::Picture> pages(d.pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    pages[p].width = 64 + static_cast<unsigned>(p), pages[p].height = 48;
    pages[p].pixels.resize(std::size_t{pages[p].width} * pages[p].height);
    for (std::size_t i = 0; i < pages[p].pixels.size(); ++i) pages[p].pixels[i] = static_cast<unsigned char>((i * 7 + p) % 256);
    for (int i = 0; i < 768; ++i) pages[p].palette8[i] = static_cast<unsigned char>(i * 13 + p);
  }
  core::BitmapFont font;
  why.clear();
  const bool read = core::BuildBmfont(d, pages, &font, &why);
  fuzz::CheckRead(read, font, why);
  return 0;
}
