// `import`: plans where each glyph of a font read from another program goes,
// reports glyph by glyph what a .fnt cannot hold, and writes the .fnt files.
#include "tools/fnt/import.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <map>
#include <set>

#include "core/codepage.h"
#include "core/cp437.h"
#include "core/font_file.h"
#include "core/glyph_table.h"
#include "core/number.h"
#include "core/utf8.h"
#include "tools/fnt/commands.h"
#include "tools/fnt/formats.h"

namespace fnt {

namespace {

// Turns a font read from another program into one or more glyph sets in two stages. PlanImport
// settles everything that needs the whole font in view: which glyphs stay, how wide each record
// is, the one height they all share, and which slot in which file each takes. FillPart then draws
// a single part from that finished plan, so it can run only once planning is complete.
// ImportCommand writes the parts to disk, LoadSets keeps them in memory for commands that accept
// either kind of font, and FormatForeignInfo prints the same plan as a table. Plan arrays and slot
// entries refer to glyphs by their index in the font, so the font must stay unchanged between the
// stages.
constexpr int kMax = core::kMaxSpriteSize;
// Also the most glyphs one part can take, which is why the search for a free slot in PlanImport
// cannot run out.
constexpr std::size_t kSlotsPerFile = 255;  // slot 0 is no character

// The slot a character takes by its code in the code page (code page 437
// when none is given), or -1; slot 0 is none.
class Codes {
 public:
  // For a page other than code page 437 this inverts the byte-to-character table once. Bytes the
  // page leaves undefined give 0 and are skipped, and because emplace does not overwrite, a
  // character found at two bytes keeps the lower one. With no page, or 437 itself, the map stays
  // empty and Of asks the built-in table.
  explicit Codes(const core::codepage::CodePage* page) {
    if (!page || page == &core::codepage::kCp437) return;
    for (int b = 1; b < 256; ++b)
      if (const char32_t cp = core::codepage::ToUnicode(*page, static_cast<std::uint8_t>(b))) byte_of_.emplace(cp, b);
    page_ = true;
  }
  // A result is a slot from 1 to 255 or -1. Code 0 is turned into -1 as well, so a caller never
  // receives slot 0.
  int Of(char32_t cp) const {
    if (page_) {
      const auto it = byte_of_.find(cp);
      return it == byte_of_.end() ? -1 : it->second;
    }
    const int code = core::cp437::from_unicode(cp);
    return code > 0 && code < 256 ? code : -1;
  }

 private:
  bool page_ = false;
  std::map<char32_t, int> byte_of_;
};

// Returns the character with a leading space and quotes, ready to append to a code point, or
// nothing for control characters, which would disturb a terminal. FormatForeignInfo cuts the two
// leading bytes and the last one off again, so a change of this shape must be made there too.
std::string Printable(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return "";
  return " '" + core::cp437::utf8(cp) + "'";
}

// A font's text as a tail holds it: UTF-8 (bytes that are not taken as
// Latin-1, as old X fonts write them), no NUL, at most the tail's length.
std::string TailTextOf(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const std::size_t from = at;
    // A failed decode may have moved `at`, so it is set again to one byte past the start: only the
    // offending byte is read as Latin-1 and decoding resumes right after it. A lone 0xE9 becomes
    // U+00E9, two bytes in the output.
    if (!core::utf8::next(text, &at, &cp)) cp = static_cast<unsigned char>(text[from]), at = from + 1;
    if (cp == 0) continue;
    const std::string bytes = core::cp437::utf8(cp);
    // The length is checked against the whole encoded character before it is added, so the cut
    // never falls inside a UTF-8 sequence.
    if (out.size() + bytes.size() > core::kMaxTailText) break;
    out += bytes;
  }
  return out;
}

// The SPDX identifier of a licence a font's text names, or empty.
std::string SpdxOf(const std::string& licence) {
  // Matching is by exact, case-sensitive substring, and the first entry that fits wins. Text that
  // matches none gives an empty licence in the tail; the full wording is not carried over.
  const struct {
    const char* says;
    const char* spdx;
  } known[] = {{"Open Font License, Version 1.1", "OFL-1.1"}, {"Apache License, Version 2.0", "Apache-2.0"},
               {"Ubuntu Font Licence", "Ubuntu-font-1.0"}};
  for (const auto& k : known)
    if (licence.find(k.says) != std::string::npos) return k.spdx;
  return "";
}

}  // namespace

// Only the first character is named, even when the glyph serves several. A glyph without
// characters goes by its name in the source font.
std::string GlyphLabel(const core::FontGlyph& g, const std::vector<char32_t>& chars) {
  if (chars.empty()) return "glyph '" + g.name + "'";
  char u[16];
  std::snprintf(u, sizeof u, "U+%04X", static_cast<unsigned>(chars[0]));
  return u + Printable(chars[0]);
}

// The first part keeps the name the user gave and numbering starts at 2: for "dir/a.fnt", n = 1
// gives "dir/a-2.fnt". ImportCommand uses the same function to look for leftovers, so both follow
// one scheme.
std::string PartName(const std::string& out, std::size_t n) {
  if (n == 0) return out;
  const std::filesystem::path p(out);
  return (p.parent_path() / (p.stem().string() + "-" + std::to_string(n + 1) + p.extension().string())).string();
}

// Works in four passes: pick the characters each glyph keeps, sort the glyphs, measure their ink
// while settling the common height, then deal them out to files. Glyphs dropped on the way are
// mostly explained in `notes`; those outside a requested range go silently. `x0` and `width` stay
// 0 for a glyph that is left out.
ImportPlan PlanImport(const std::string& path, const core::BitmapFont& font, const ImportRequest& request) {
  ImportPlan plan;
  const std::size_t n = font.glyphs.size();
  plan.x0.assign(n, 0);
  plan.width.assign(n, 0);
  plan.chars.resize(n);
  if (font.ascent + font.descent > kMax)
    Fail(kFailed, "%s: its lines are %d pixels high (ascent %d, descent %d); a .fnt record holds at most %d", path.c_str(),
         font.ascent + font.descent, font.ascent, font.descent, kMax);

  // Each character once, the first glyph for it keeping it; NUL is none.
  std::set<char32_t> seen;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < n; ++i) {
    const core::FontGlyph& g = font.glyphs[i];
    std::vector<char32_t>& keep = plan.chars[i];
    bool twice = false;
    for (const char32_t cp : g.chars) {
      if (cp == 0 || (request.range && (cp < request.first || cp > request.last))) continue;
      if (!seen.insert(cp).second) {
        twice = true;
        continue;
      }
      keep.push_back(cp);
    }
    // The glyph had characters but kept none. Only a duplicate earns a note; characters outside
    // the range, or a lone NUL, were never asked for.
    if (keep.empty() && !g.chars.empty()) {
      if (twice) plan.notes.push_back(GlyphLabel(g, g.chars) + ": its character has a glyph already: left out");
      continue;
    }
    // A glyph with no character cannot be inside a range, so a range drops it. Without a range it
    // is imported and gets a free slot.
    if (keep.empty() && request.range) continue;
    order.push_back(i);
  }
  // In the order of their characters, glyphs of none last.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const bool ea = plan.chars[a].empty(), eb = plan.chars[b].empty();
    // Two glyphs without characters compare equal here, and the stable sort then leaves them in
    // font order, so the same font gives the same slots each time.
    if (ea || eb) return !ea && eb;
    return plan.chars[a][0] < plan.chars[b][0];
  });

  // Each record's columns: from the origin (or the ink left of it) to the
  // advance (or the ink right of it). Its rows: the font's ascent and
  // descent, grown for ink above or below them while they fit a record.
  int ascent = std::max(0, font.ascent), descent = std::max(0, font.descent);
  // Ascent and descent only grow in this loop, and each glyph is tested against what earlier ones
  // already claimed, so the outcome depends on the order. With 127 rows at most, an ascent of 100
  // and a descent of 20, ink 105 rows up fits (125); a later glyph reaching 25 rows down would
  // need 130 and is left out.
  std::vector<std::size_t> taken;
  for (const std::size_t i : order) {
    const core::FontGlyph& g = font.glyphs[i];
    const std::string label = GlyphLabel(g, plan.chars[i]);
    // The box of its ink, from the origin: columns [ix0, ix1), rows from
    // `itop` above the baseline to `ibottom` below it. Blank bitmap edges
    // hold nothing to keep.
    int ix0 = g.width, ix1 = 0, iy0 = g.height, iy1 = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.Pixel(x, y)) ix0 = std::min(ix0, x), ix1 = std::max(ix1, x + 1), iy0 = std::min(iy0, y), iy1 = std::max(iy1, y + 1);
    // The box starts inverted, so a bitmap without a set pixel leaves ix1 at 0. The box values
    // mean nothing then, and the lines below use the advance and the font's own height instead.
    const bool ink = ix1 > 0;
    // Both count from the baseline. With top 10 and ink in bitmap rows 2 to 11, iy0 is 2 and iy1
    // is 12, so the ink reaches 8 rows above and 2 below.
    const int itop = g.top - iy0, ibottom = iy1 - g.top;
    const int advance = std::max(0, g.advance);
    // The record always covers the span from origin to advance and stretches only for ink outside
    // it. With left -1, ink columns 0 to 5 and advance 8, x0 is -1 and x1 is 8, so the record is 9
    // wide.
    const int x0 = ink ? std::min(0, g.left + ix0) : 0, x1 = ink ? std::max(advance, g.left + ix1) : advance;
    const int w = x1 - x0;
    if (w > kMax) {
      plan.notes.push_back(label + ": " + std::to_string(w) + " pixels wide, more than a record's " + std::to_string(kMax) +
                           ": left out");
      continue;
    }
    if (w == 0) {
      plan.notes.push_back(label + ": no ink and no advance, which a record cannot hold: left out");
      continue;
    }
    const int a = ink ? std::max(ascent, itop) : ascent, d = ink ? std::max(descent, ibottom) : descent;
    if (a + d > kMax) {
      plan.notes.push_back(label + ": its ink reaches " + std::to_string(itop) + " rows above and " +
                           std::to_string(ibottom) + " below the baseline, more than a record's " +
                           std::to_string(kMax) + " rows: left out");
      continue;
    }
    if (a > ascent) plan.notes.push_back(label + ": ink " + std::to_string(a - ascent) + (a - ascent == 1 ? " row" : " rows") +
                                         " above the font's ascent: every record grown to hold it");
    if (d > descent) plan.notes.push_back(label + ": ink " + std::to_string(d - descent) + (d - descent == 1 ? " row" : " rows") +
                                          " below the font's descent: every record grown to hold it");
    // Committed only after every check that can leave the glyph out, so a rejected glyph does not
    // make the other records taller.
    ascent = a, descent = d;
    if (x0 < 0 || x1 > advance) {
      std::string where;
      if (x0 < 0) where = std::to_string(-x0) + (x0 == -1 ? " column" : " columns") + " left of the origin";
      if (x1 > advance)
        where += (where.empty() ? "" : " and ") + std::to_string(x1 - advance) + (x1 - advance == 1 ? " column" : " columns") +
                 " right of its advance";
      plan.notes.push_back(label + ": ink " + where + ": its record is " + std::to_string(w) + " wide, its advance " +
                           std::to_string(g.advance));
    }
    plan.x0[i] = x0, plan.width[i] = w;
    taken.push_back(i);
  }
  // Glyphs that have an advance but no ink, in a font of zero height, would otherwise give records
  // without rows.
  if (ascent + descent == 0) ascent = 1;
  plan.ascent = ascent, plan.descent = descent;
  plan.glyphs = taken.size();

  // Files of at most 255 glyphs, in character order; in each, a glyph's slot
  // is its character's code, else the lowest free slot.
  const Codes codes(request.page);
  // Slots start afresh in each file, so a character with a code can sit at that code whichever
  // file it falls into. 300 glyphs make a part of 255 and one of 45; with none taken there are no
  // parts at all.
  for (std::size_t from = 0; from < taken.size(); from += kSlotsPerFile) {
    const std::size_t to = std::min(taken.size(), from + kSlotsPerFile);
    ImportPart part;
    // The initializer sets only the first element to true, which reserves slot 0; the other 255
    // start free.
    bool used[256] = {true};
    std::vector<std::size_t> later;
    for (std::size_t k = from; k < to; ++k) {
      const std::size_t i = taken[k];
      int slot = -1;
      for (const char32_t cp : plan.chars[i])
        if (const int code = codes.Of(cp); code > 0 && !used[code]) {
          slot = code;
          break;
        }
      // Glyphs without a usable code wait until all the others of this part are placed. Given a
      // slot at once, they could occupy the code of a character still to come.
      if (slot < 0) {
        later.push_back(i);
        continue;
      }
      used[slot] = true;
      part.slots.emplace_back(slot, i);
    }
    for (const std::size_t i : later) {
      const int slot = core::LowestFreeSlot(used);
      used[slot] = true;
      part.slots.emplace_back(slot, i);
    }
    std::sort(part.slots.begin(), part.slots.end());
    plan.parts.push_back(std::move(part));
  }
  return plan;
}

// Draws the glyphs of one part at the plan's common height and fills the tail. The records take
// their rows from the final ascent and descent, so the whole plan must be settled first, not just
// this part.
void FillPart(const core::BitmapFont& font, const ImportPlan& plan, const ImportPart& part, GlyphSet* set) {
  std::fill(std::begin(set->pal), std::end(set->pal), 0);
  // One ink in white on black, else the font's colours at the display's
  // 6 bits.
  if (font.colours.empty()) set->pal[3] = set->pal[4] = set->pal[5] = 63;
  // Colour 0 stays black as the background, so the font's first colour lands in entry 1 and at
  // most 255 of them fit. Dropping two bits maps 0 to 255 onto 0 to 63.
  for (std::size_t i = 0; i < font.colours.size() && i < 255 * 3; ++i) set->pal[3 + i] = font.colours[i] >> 2;
  const int rows = plan.ascent + plan.descent;
  if (!set->fonts[0]) core::FillGlyphSlots(set->fonts);
  for (const auto& [slot, i] : part.slots) {
    const core::FontGlyph& g = font.glyphs[i];
    // `top` is the record row where the bitmap's first row falls. With a plan ascent of 12 and
    // g.top 9 it is 3, so rows 0 to 2 stay blank and the glyph's baseline lines up with that of
    // the others.
    const int x0 = plan.x0[i], top = plan.ascent - g.top;
    core::ReplaceGlyphSlot(set->fonts, static_cast<std::uint8_t>(slot), core::MakeSprite(static_cast<std::int16_t>(plan.width[i]), static_cast<std::int16_t>(rows),
                                        [&](std::int16_t c, std::int16_t r) -> std::uint8_t {
                                          // Maps a record cell back to the bitmap: the column is
                                          // first counted from the origin, then from the bitmap's
                                          // left edge. With x0 0 and left 2, column 2 reads bitmap
                                          // column 0. Cells outside the bitmap are blank bearing.
                                          const int x = c + x0 - g.left, y = r - top;
                                          if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
                                          return g.Pixel(x, y);
                                        }));
    std::vector<char32_t> chars = plan.chars[i];
    if (chars.size() > core::kMaxSlotCharacters) chars.resize(core::kMaxSlotCharacters);
    // A slot whose only character is the one code page 437 gives it needs no entry: 'A' alone in
    // slot 65 is skipped. A glyph with no characters differs from that default, so its empty list
    // is stored.
    if (chars != std::vector<char32_t>{core::cp437::to_unicode(static_cast<std::uint8_t>(slot))})
      set->tail.chars[static_cast<std::size_t>(slot)] = chars;
  }
  set->tail.baseline = std::min(plan.ascent, 255);
  set->tail.spacing = 0;
  const std::pair<core::TailText, const std::string*> texts[] = {
      {core::TailText::kName, &font.name},           {core::TailText::kFamily, &font.family},
      {core::TailText::kStyle, &font.style},         {core::TailText::kVersion, &font.version},
      {core::TailText::kDesigner, &font.designer},   {core::TailText::kDesignerUrl, &font.designer_url},
      {core::TailText::kCopyright, &font.copyright}, {core::TailText::kLicenceUrl, &font.licence_url},
  };
  for (const auto& [which, text] : texts) set->tail.text(which) = TailTextOf(*text);
  set->tail.text(core::TailText::kLicence) = SpdxOf(font.licence);
}

// Every file is built in memory before the first is written, so a font that cannot be read or
// planned leaves the disk untouched.
int ImportCommand(const ImportArgs& args) {
  std::vector<Input> inputs;
  const core::BitmapFont font = ReadForeignFont(args.font, args.request, &inputs);
  const ImportPlan plan = PlanImport(args.font, font, args.request);
  // Printed before the check for an empty plan, so when every glyph was left out the user sees the
  // reasons ahead of the error.
  for (const std::string& note : plan.notes) std::fprintf(stderr, "%s: %s: %s\n", kProgram, args.font.c_str(), note.c_str());
  if (plan.glyphs == 0)
    Fail(kFailed, "%s: no glyph to import%s", args.font.c_str(), args.request.range ? " in the range" : "");
  std::vector<std::pair<std::string, std::string>> files;
  for (std::size_t p = 0; p < plan.parts.size(); ++p) {
    GlyphSet set;
    FillPart(font, plan, plan.parts[p], &set);
    const std::vector<unsigned char> bytes = core::BuildFontFile(set.pal, set.fonts, set.tail);
    files.emplace_back(PartName(args.output, p), std::string(bytes.begin(), bytes.end()));
  }
  std::string why;
  if (!WriteOutputs(files, inputs, &why)) Fail(kFailed, "%s", why.c_str());
  for (std::size_t p = 0; p < plan.parts.size(); ++p) {
    const ImportPart& part = plan.parts[p];
    std::printf("%s: %zu %s imported from %s\n", files[p].first.c_str(), part.slots.size(),
                part.slots.size() == 1 ? "glyph" : "glyphs", args.font.c_str());
  }
  // Files of the same names from an earlier, larger import are not this
  // font's: said, so that they are not merged with it by mistake.
  std::error_code ec;
  // Starts at the first number this import did not use and stops at the first missing name. After
  // an import of two parts it looks for OUT-3.fnt, then OUT-4.fnt, and so on. The error code
  // overload returns false on failure, which ends the loop rather than throwing.
  for (std::size_t p = plan.parts.size(); std::filesystem::exists(PartName(args.output, p), ec); ++p)
    std::fprintf(stderr, "%s: %s is left from before and is not part of this import\n", kProgram,
                 PartName(args.output, p).c_str());
  return 0;
}

// The formats and code pages come from their tables, but the limits 127 and 255 are typed into the
// text and must be changed by hand if the constants change.
std::string ImportHelp() {
  std::string h =
      "usage: glyphster-fnt import FONT -o OUT.fnt [--size N] [--range A-B] [--codepage NAME]\n"
      "\n"
      "Makes .fnt files of a font of another program, told apart by its content\n"
      "(a gzipped one, such as a .pcf.gz or .psf.gz, is unpacked first):\n";
  for (std::size_t i = 0; i < kImporterCount; ++i) {
    std::string head = "  ";
    head += kImporters[i].name;
    h += HelpLines(head, 12, kImporters[i].what);
  }
  h +=
      "\n"
      "Each glyph goes into the slot of its character's code page 437 code, or\n"
      "else the lowest free slot; its record is as wide as its advance and as\n"
      "high as the font's ascent plus descent, its bearings and baseline blank\n"
      "columns and rows. The file's tail gets each slot's characters, the\n"
      "baseline, spacing 0 and the font's names, so that an export gives back\n"
      "the same glyphs at the same places. What a record cannot hold is said\n"
      "glyph by glyph on stderr: ink left of the origin or right of the advance\n"
      "widens the record; a glyph over 127 pixels is left out. A font of more\n"
      "than 255 glyphs is written as OUT.fnt, OUT-2.fnt, ... of at most 255 each\n"
      "(every file named on stdout), or a range takes a part.\n"
      "Nothing is written when the font cannot be read.\n"
      "\n"
      "Options:\n"
      "  -o OUT.fnt      the font file to write (and OUT-2.fnt, ... beside it)\n"
      "  --size N        OpenType: the strike of N pixels, else the outlines drawn\n"
      "                  at N pixels, monochrome, as FreeType draws them for a\n"
      "                  screen (1 to 255; needed unless the font has one strike)\n"
      "  --range A-B     only the characters A to B, each a code point as 65, 0x41\n"
      "                  or U+0041\n"
      "  --codepage NAME the code page whose codes give the slots, characters it\n"
      "                  lacks the lowest free ones:\n";
  h += HelpLines("", 18, core::codepage::Names() + " (cp437, the format's own, unless given)");
  return h;
}

// Accepts two inclusive ends joined by a dash, such as "U+0041-0x5A" or "65-90". A single
// character has to be given as "65-65". `request` is written only after both ends parse and are in
// order, so a refusal leaves it as it was.
bool ParseRange(const std::string& text, ImportRequest* request) {
  // Searching from the second character means the first number cannot be empty, so "-90" is
  // refused.
  const std::size_t dash = text.find('-', 1);
  if (dash == std::string::npos) return false;
  auto point = [](std::string s, char32_t* cp) {
    // Rewritten as hexadecimal with 0x so that one number parser handles all three notations.
    if (s.size() > 2 && (s[0] == 'U' || s[0] == 'u') && s[1] == '+') s = "0x" + s.substr(2);
    const std::optional<long> n = core::parse_number(s, 0, 0x10FFFF, core::NumberForm::kDecimalOrHex);
    if (n) *cp = static_cast<char32_t>(*n);
    return n.has_value();
  };
  char32_t a = 0, b = 0;
  if (!point(text.substr(0, dash), &a) || !point(text.substr(dash + 1), &b) || a > b) return false;
  request->first = a, request->last = b, request->range = true;
  return true;
}

// Returns true when the file was a font of another program, with `foreign` filled and one set
// appended per part, and false when it was loaded as a font file into a single set. `use` matters
// only in the second case, `request` only in the first.
bool LoadSets(const std::string& path, const ImportRequest& request, TailUse use,
              std::vector<std::unique_ptr<GlyphSet>>* sets, ForeignFont* foreign) {
  std::string bytes;
  // A font of another program by its first bytes, and then only when it
  // is not too long; anything else is read as a font file, which says what
  // it is not.
  struct Judged {
    bool foreign = false;
    std::size_t size = 0;
  } judged;
  const core::HeaderJudge foreign_font = [](const unsigned char* h, std::size_t n, std::size_t file_bytes, void* c) {
    Judged* j = static_cast<Judged*>(c);
    j->foreign = IsForeignFontHeader(h, n), j->size = file_bytes;
    return j->foreign && file_bytes <= core::kMaxFontBytes;
  };
  // The size limit passed is SIZE_MAX because the judge applies the real one, and only to foreign
  // fonts. A false result therefore has two meanings, and `judged.foreign` tells an oversized
  // foreign font from a file to hand to LoadFont.
  if (!ReadInputJudged(path, SIZE_MAX, kForeignHeaderBytes, foreign_font, &judged, &bytes)) {
    if (judged.foreign)
      Fail(kFailed, "cannot read %s: larger than %zu bytes", path.c_str(), core::kMaxFontBytes);
    sets->push_back(std::make_unique<GlyphSet>());
    LoadFont(path, sets->back().get(), use);
    return false;
  }
  foreign->font = ReadForeignFontBytes(path, std::move(bytes), request, nullptr);
  foreign->plan = PlanImport(path, foreign->font, request);
  for (const ImportPart& part : foreign->plan.parts) {
    sets->push_back(std::make_unique<GlyphSet>());
    FillPart(foreign->font, foreign->plan, part, sets->back().get());
  }
  if (foreign->plan.parts.empty()) Fail(kFailed, "%s: no glyph a font file can hold", path.c_str());
  return true;
}

// Lists every glyph of the font, including those the import leaves out, and closes with what the
// import would make of it.
std::string FormatForeignInfo(const std::string& path, const core::BitmapFont& font, const ImportPlan& plan) {
  std::string out;
  AppendF(&out, "U+      char  width  height  left  top  advance\n");
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const core::FontGlyph& g = font.glyphs[i];
    // A glyph whose characters were all dropped has none in the plan, so its original ones are
    // shown to keep the row recognisable.
    const std::vector<char32_t>& chars = plan.chars[i].empty() ? g.chars : plan.chars[i];
    std::string u = "-", ch = " ";
    if (!chars.empty()) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(chars[0]));
      u = buf;
      const std::string p = Printable(chars[0]);
      // Strips the space and quotes that Printable adds: " 'A'" is four bytes, and substr(2, 1)
      // leaves "A". Control characters keep the blank, so the columns still line up.
      if (!p.empty()) ch = p.substr(2, p.size() - 3);
    }
    AppendF(&out, "%-6s  %s     %5d  %6d  %4d  %3d  %7d\n", u.c_str(), ch.c_str(), g.width, g.height, g.left, g.top,
            g.advance);
  }
  AppendF(&out, "%s: %s font", path.c_str(), font.format);
  if (!font.family.empty()) AppendF(&out, " \"%s\"", font.family.c_str());
  if (!font.style.empty()) AppendF(&out, " %s", font.style.c_str());
  AppendF(&out, ", %zu %s, ascent %d, descent %d\n", font.glyphs.size(), font.glyphs.size() == 1 ? "glyph" : "glyphs",
          font.ascent, font.descent);
  if (!font.name.empty()) AppendF(&out, "name: %s\n", font.name.c_str());
  if (!font.version.empty()) AppendF(&out, "version: %s\n", font.version.c_str());
  // A long text's first line only.
  auto first_line = [](const std::string& s) {
    const std::size_t nl = s.find_first_of("\r\n");
    return nl == std::string::npos ? s : s.substr(0, nl) + " ...";
  };
  if (!font.copyright.empty()) AppendF(&out, "copyright: %s\n", first_line(font.copyright).c_str());
  if (!font.licence.empty()) AppendF(&out, "licence: %s\n", first_line(font.licence).c_str());
  if (!font.colours.empty()) AppendF(&out, "colours: %zu\n", font.colours.size() / 3);
  AppendF(&out, "import: %zu %s in %zu .fnt %s, records %d rows high (%d above the baseline)", plan.glyphs,
          plan.glyphs == 1 ? "glyph" : "glyphs", plan.parts.size(), plan.parts.size() == 1 ? "file" : "files",
          plan.ascent + plan.descent, plan.ascent);
  // Counts every glyph that was not placed, including those dropped without a note, so it can
  // exceed the number of notes.
  const std::size_t left_out = font.glyphs.size() - plan.glyphs;
  if (left_out) AppendF(&out, ", %zu left out", left_out);
  out += "\n";
  return out;
}

}  // namespace fnt
