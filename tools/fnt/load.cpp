// Reading font files through the editor's own font-file reader.
#include "core/font_file.h"
#include "tools/fnt/commands.h"

namespace fnt {

void LoadFont(const std::string& path, GlyphSet* set) {
  std::string bytes, why;
  if (!ReadWholeFile(path, &bytes, &why)) Fail(kFailed, "%s", why.c_str());
  const char* bad = nullptr;
  if (!ParseFontFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), set->pal, set->fonts, &bad)) {
    if (bad == kFontFileNoMemory) Fail(kFailed, "out of memory reading %s", path.c_str());
    Fail(kFailed, "%s is not a usable font file (%s)", path.c_str(), bad);
  }
}

}  // namespace fnt
