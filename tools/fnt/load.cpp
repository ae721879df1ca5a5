// Reading font files through the editor's own font-file reader.
#include "core/font_file.h"
#include "tools/fnt/commands.h"

namespace fnt {

void LoadFont(const std::string& path, GlyphSet* set) {
  // Bytes behind the longest set of records a font file holds are never
  // read, as in the editor.
  std::string bytes;
  ReadInput(path, core::kMaxFontFileBytes, true, &bytes);
  const char* bad = nullptr;
  if (!core::ParseFontFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), set->pal, set->fonts, &bad)) {
    if (bad == core::kFontFileNoMemory) Fail(kFailed, "out of memory reading %s", path.c_str());
    Fail(kFailed, "%s is not a usable font file (%s)", path.c_str(), bad);
  }
}

}  // namespace fnt
