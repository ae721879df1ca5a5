// `set`: writes a set's own settings (baseline, spacing, name, publishing
// metadata, the characters of slots) into its font file's tail, through the
// safe save; the glyphs and the palette stay byte for byte.
#include <cstdio>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/font_file.h"
#include "core/font_tail.h"
#include "core/utf8.h"
#include "tools/fnt/commands.h"

namespace fnt {

namespace {

// The URL of an SPDX licence's page.
std::string SpdxUrl(const std::string& id) { return "https://spdx.org/licenses/" + id + ".html"; }

// A character typed twice for different slots, or standing for two.
void CheckUnique(const core::FontTail& tail) {
  for (int slot = 0; slot < 256; ++slot)
    for (char32_t cp : core::SlotCharacters(tail, slot)) {
      const int first = core::SlotOf(tail, cp);
      if (first != slot)
        Fail(kFailed, "U+%04X '%s' would stand for slots %d and %d; give one of them another character with --char",
             static_cast<unsigned>(cp), core::cp437::utf8(cp).c_str(), first, slot);
    }
}

}  // namespace

int SetCommand(const SetRequest& req) {
  GlyphSet set;
  LoadFont(req.path, &set, req.ignore_tail ? TailUse::kIgnore : TailUse::kRefuseDamaged);
  core::FontTail& tail = set.tail;
  if (req.baseline) tail.baseline = *req.baseline >= 0 ? std::optional<int>(*req.baseline) : std::nullopt;
  if (req.spacing) tail.spacing = *req.spacing >= 0 ? std::optional<int>(*req.spacing) : std::nullopt;
  for (const auto& [which, text] : req.texts) tail.text(which) = text;
  // A licence given without its URL gets SPDX's page for it.
  bool url_given = false;
  for (const auto& [which, text] : req.texts) url_given = url_given || which == core::TailText::kLicenceUrl;
  for (const auto& [which, text] : req.texts)
    if (which == core::TailText::kLicence && !url_given)
      tail.text(core::TailText::kLicenceUrl) = text.empty() ? "" : SpdxUrl(text);
  for (const auto& [slot, chars] : req.chars) tail.chars[static_cast<std::size_t>(slot)] = chars;
  // A slot given its code page 437 character back needs no entry.
  for (int slot = 0; slot < 256; ++slot) {
    auto& c = tail.chars[static_cast<std::size_t>(slot)];
    if (c && *c == core::SlotCharacters(core::FontTail{}, slot)) c.reset();
  }
  CheckUnique(tail);
  const std::vector<unsigned char> file = core::BuildFontFile(set.pal, set.fonts, tail);
  std::string why;
  if (!WriteOutputs({{req.path, std::string(file.begin(), file.end())}}, {}, &why)) Fail(kFailed, "%s", why.c_str());
  return 0;
}

}  // namespace fnt
