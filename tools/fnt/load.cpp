// Reading font files through the editor's own font-file reader, and their
// tails.
#include "core/font_file.h"
#include "tools/fnt/commands.h"

namespace fnt {

void LoadFont(const std::string& path, GlyphSet* set, TailUse use) {
  // Bytes behind the longest records and tail a font file holds are never
  // read; a tail that goes on past them is damaged.
  std::string bytes;
  ReadInput(path, core::kFontFileReadBytes, true, &bytes);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const char* bad = nullptr;
  if (!core::ParseFontFile(data, bytes.size(), set->pal, set->fonts, &bad)) {
    if (bad == core::kFontFileNoMemory) Fail(kFailed, "out of memory reading %s", path.c_str());
    Fail(kFailed, "%s is not a usable font file (%s)", path.c_str(), bad);
  }
  if (use == TailUse::kIgnore) return;
  const std::size_t end = core::FontRecordsEnd(data);
  core::TailRead tail = core::ReadFontTail(data + end, bytes.size() - end);
  if (tail.state == core::TailState::kDamaged) {
    if (use == TailUse::kRefuseDamaged)
      Fail(kFailed, "%s has a damaged tail (%s); --ignore-tail reads the glyphs without it", path.c_str(),
           tail.why.c_str());
    set->tail_damage = tail.why;
    return;
  }
  set->tail = std::move(tail.tail);
}

}  // namespace fnt
