// `cut`: every run of ink columns in a band of rows, or every cell of a grid,
// becomes the glyph of the next character, through the editor's own picture
// decoders, run search and record builder, so that the records of a run band
// are those the editor's F8 cut makes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/cp437.h"
#include "core/font_tail.h"
#include "core/font_file.h"
#include "core/glyph_table.h"
#include "core/heap.h"
#include "core/ink_columns.h"
#include "core/ink_run.h"
#include "core/pcx.h"
#include "core/png_picture.h"
#include "core/utf8.h"
#include "tools/fnt/commands.h"

namespace fnt {

namespace {

// The largest PNG cut decodes: its colours are numbered from 8-bit RGBA
// rows, four bytes a pixel.
constexpr std::size_t kMaxPngPixels = std::size_t{1} << 24;

// The decoded picture (a PCX's bitmap or a PNG's indices), released when
// the command ends.
struct Picture {
  core::LINEAR_BITMAP* bm = nullptr;
  core::PngPicture png;
  int w = 0, h = 0;
  const unsigned char* pixels = nullptr;
  ~Picture() { core::FreeBitmap(bm); }
  int width() const { return w; }
  int height() const { return h; }
  unsigned char at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
};

// The same column limit for both: the run search counts columns in 16
// bits, as the editor's screen does. For a PNG also a bound on the memory
// that numbering its colours takes.
constexpr core::PngLimits kPngLimits{INT16_MAX, UINT16_MAX, kMaxPngPixels};
constexpr core::PictureLimits kPcxLimits{INT16_MAX};

[[noreturn]] void PngTooLarge(const char* name, unsigned width, unsigned height) {
  if (width > INT16_MAX) Fail(kFailed, "%s is %u columns wide; cut takes %d at most", name, width, INT16_MAX);
  Fail(kFailed, "%s is %u x %u pixels; cut takes %zu pixels at most", name, width, height, kMaxPngPixels);
}

[[noreturn]] void BadPcx(const char* name, const char* bad, unsigned width) {
  if (bad == core::PcxNoMemory) Fail(kFailed, "out of memory reading %s", name);
  if (bad == core::PcxTooLarge) Fail(kFailed, "%s is %u columns wide; cut takes %d at most", name, width, INT16_MAX);
  Fail(kFailed, "%s is not a picture glyphster can read (%s)", name, bad);
}

// Reads PCX or PNG, told apart by the first bytes, into *pic and its
// 6-bit palette; fails (status 1) saying why it is not a picture cut takes.
// One too large is refused from its header, before the rest is read.
void LoadPicture(const std::string& path, Picture* pic, unsigned char* pal) {
  const char* name = path.c_str();
  std::string bytes;
  core::PictureHeader header;
  if (!ReadPicture(path, kPcxLimits, kPngLimits, &bytes, &header)) {
    if (header.png) PngTooLarge(name, header.width, header.height);
    BadPcx(name, header.bad, header.width);
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (header.png) {
    const core::PngResult r = core::DecodePNG(data, bytes.size(), kPngLimits, &pic->png);
    switch (r.status) {
      case core::PngStatus::kOk: break;
      case core::PngStatus::kNoMemory: Fail(kFailed, "out of memory reading %s", name);
      case core::PngStatus::kBad: Fail(kFailed, "%s is not a picture glyphster can read (%s)", name, r.reason);
      case core::PngStatus::kTooManyColours:
        Fail(kFailed, "%s has too many colours: %lu, at most 255 besides the background", name, r.colours);
      case core::PngStatus::kTooLarge: PngTooLarge(name, r.width, r.height);
    }
    pic->w = static_cast<int>(pic->png.width);
    pic->h = static_cast<int>(pic->png.height);
    pic->pixels = pic->png.pixels.data();
    std::memcpy(pal, pic->png.palette, sizeof pic->png.palette);
    return;
  }
  const char* bad = nullptr;
  core::PcxSize size;
  pic->bm = core::DecodePCX(data, bytes.size(), pal, &bad, kPcxLimits, &size);
  if (!pic->bm) BadPcx(name, bad, size.width);
  pic->w = pic->bm->Width;
  pic->h = pic->bm->Height;
  pic->pixels = core::BitmapData(pic->bm);
}

// The glyphs a command will cut, in order: each code and how to make its
// record, made once every band has been checked.
using Plan = std::vector<std::pair<std::uint8_t, std::function<core::Sprite*()>>>;

// A slot as messages name it: its character and its code.
std::string Describe(const core::FontTail& tail, std::uint8_t code) {
  const std::vector<char32_t> chars = core::SlotCharacters(tail, code);
  char buf[48];
  std::snprintf(buf, sizeof buf, "'%s' (code %d)", chars.empty() ? "" : core::cp437::utf8(chars[0]).c_str(), code);
  return buf;
}

// The characters of a band, in order.
std::vector<char32_t> Characters(const Band& band, int n) {
  std::vector<char32_t> cps;
  for (std::size_t at = 0; at < band.chars.size();) {
    char32_t cp = 0;
    if (!core::utf8::next(band.chars, &at, &cp))
      Fail(kFailed, "band %d '%s': its characters are not UTF-8", n, band.text.c_str());
    cps.push_back(cp);
  }
  return cps;
}

[[noreturn]] void NotInPage(const Band& band, int n, char32_t cp, const char* page) {
  Fail(kFailed, "band %d '%s': '%s' (U+%04X) is not in code page %s", n, band.text.c_str(), core::cp437::utf8(cp).c_str(),
       static_cast<unsigned>(cp), page);
}

// Numbers the whole set by the code page: every slot's character becomes
// the page's (code page 437's own: no entry in the tail).
void NumberByPage(const core::codepage::CodePage& page, core::FontTail* tail) {
  for (int slot = 0; slot < 256; ++slot) {
    const char32_t cp = core::codepage::ToUnicode(page, static_cast<std::uint8_t>(slot));
    auto& chars = tail->chars[static_cast<std::size_t>(slot)];
    const bool as_cp437 = slot == 0 ? cp == 0 : cp == core::cp437::to_unicode(static_cast<std::uint8_t>(slot));
    if (as_cp437) chars.reset();
    else chars = cp ? std::vector<char32_t>{cp} : std::vector<char32_t>{};
  }
}

// The slot of every character of the bands. A character the set already
// has a slot for (its code page 437 code, or one the tail gives it) takes
// that slot; any other takes the lowest slot from 1 on that holds no glyph
// and that no character of this cut needs, and the tail records it. With a
// code page, each character's byte in it, the whole set numbered by it.
std::vector<std::string> SlotsOf(const std::vector<Band>& bands, const core::Sprite* const* fonts, bool space,
                                 const core::codepage::CodePage* page, core::FontTail* tail) {
  std::vector<std::vector<char32_t>> chars;
  for (std::size_t b = 0; b < bands.size(); ++b) chars.push_back(Characters(bands[b], static_cast<int>(b + 1)));
  if (page) NumberByPage(*page, tail);
  bool taken[256] = {};
  if (space) taken[' '] = true;
  std::vector<std::pair<std::size_t, char32_t>> unplaced;  // (band, character)
  for (std::size_t b = 0; b < bands.size(); ++b)
    for (char32_t cp : chars[b]) {
      const int slot = core::SlotOf(*tail, cp);
      if (slot >= 0) taken[slot] = true;
      else if (page) NotInPage(bands[b], static_cast<int>(b + 1), cp, page->name);
      else unplaced.emplace_back(b, cp);
    }
  std::size_t free = 0, needed = 0;
  for (int slot = 1; slot < 256; ++slot) free += !taken[slot] && !IsGlyph(fonts[slot]);
  for (std::size_t i = 0; i < unplaced.size(); ++i) {
    bool again = false;
    for (std::size_t j = 0; j < i; ++j) again = again || unplaced[j].second == unplaced[i].second;
    needed += !again;
  }
  for (const auto& [b, cp] : unplaced) {
    if (core::SlotOf(*tail, cp) >= 0) continue;  // a character given twice
    int slot = 1;
    while (slot < 256 && (taken[slot] || IsGlyph(fonts[slot]))) ++slot;
    if (slot == 256)
      Fail(kFailed,
           "band %zu '%s': no free slot for '%s' (U+%04X): the set has room for %zu of the %zu characters without "
           "a code page 437 code; cut the rest into a second set (export and render merge sets)",
           b + 1, bands[b].text.c_str(), core::cp437::utf8(cp).c_str(), static_cast<unsigned>(cp), free, needed);
    taken[slot] = true;
    tail->chars[static_cast<std::size_t>(slot)] = std::vector<char32_t>{cp};
  }
  std::vector<std::string> slots;
  for (const std::vector<char32_t>& band : chars) {
    std::string codes;
    for (char32_t cp : band) codes.push_back(static_cast<char>(core::SlotOf(*tail, cp)));
    slots.push_back(codes);
  }
  return slots;
}

// "x 1-5, 7-8, 12": the first runs found, for a band whose count is wrong.
std::string RunList(const std::vector<core::InkRun>& runs) {
  constexpr std::size_t kListed = 20;
  std::string list = "x ";
  for (std::size_t i = 0; i < runs.size() && i < kListed; ++i) {
    if (i) list += ", ";
    list += std::to_string(runs[i].first);
    if (runs[i].last != runs[i].first) {
      list += '-';  // not "-" + std::to_string(): GCC 12 at -O3 warns wrongly (-Wrestrict) on that
      list += std::to_string(runs[i].last);
    }
  }
  if (runs.size() > kListed) list += ", ...";
  return list;
}

// The runs of ink columns of rows top to top + rows - 1, left to right; runs
// at most `gap` blank columns apart are joined into one.
std::vector<core::InkRun> Runs(const Picture& pic, int top, int rows, int gap) {
  std::vector<std::uint8_t> columns(static_cast<std::size_t>(pic.width()));
  core::InkColumns(&pic.pixels[static_cast<std::size_t>(top) * static_cast<std::size_t>(pic.width())],
                   static_cast<std::size_t>(pic.width()), static_cast<std::size_t>(pic.width()), rows, columns.data());
  auto ink = [&columns](std::int16_t c) { return columns[static_cast<std::size_t>(c)] != 0; };
  std::vector<core::InkRun> runs;
  for (int from = 0;;) {
    const core::InkRun run = core::FindInkRun(static_cast<std::int16_t>(from), static_cast<std::int16_t>(pic.width()), ink);
    if (!run.found) break;
    if (!runs.empty() && run.first - runs.back().last - 1 <= gap)
      runs.back().last = run.last;
    else
      runs.push_back(run);
    from = run.last + 1;
  }
  return runs;
}

core::Sprite* Record(const Picture& pic, int left, int top, int columns, int rows) {
  return core::MakeSprite(static_cast<std::int16_t>(columns), static_cast<std::int16_t>(rows),
                    [&pic, left, top](std::int16_t c, std::int16_t r) { return pic.at(left + c, top + r); });
}

core::Sprite* Blank(int columns, int rows) {
  return core::MakeSprite(static_cast<std::int16_t>(columns), static_cast<std::int16_t>(rows),
                    [](std::int16_t, std::int16_t) { return std::uint8_t{0}; });
}

// A run band: each run the record F8 makes for it.
void CutRuns(const Picture& pic, const Band& band, int n, const std::string& codes, int gap,
             const core::FontTail& tail, Plan* out) {
  const char* text = band.text.c_str();
  if (band.y + band.h > pic.height())
    Fail(kFailed, "band %d '%s': rows %d to %d go past the picture's last row, %d", n, text, band.y,
         band.y + band.h - 1, pic.height() - 1);
  const std::vector<core::InkRun> runs = Runs(pic, band.y, band.h, gap);
  if (runs.empty())
    Fail(kFailed, "band %d '%s': 0 runs of ink but %zu %s: rows %d to %d hold colour 0 only", n, text, codes.size(),
         codes.size() == 1 ? "character" : "characters", band.y, band.y + band.h - 1);
  if (runs.size() != codes.size())
    Fail(kFailed, "band %d '%s': %zu %s of ink but %zu %s: %s", n, text, runs.size(), runs.size() == 1 ? "run" : "runs",
         codes.size(), codes.size() == 1 ? "character" : "characters", RunList(runs).c_str());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::uint8_t code = static_cast<std::uint8_t>(codes[i]);
    const core::InkRun run = runs[i];
    if (run.columns() > core::kMaxSpriteSize)
      Fail(kFailed, "band %d '%s': the ink of %s runs %d columns, %d to %d; a glyph holds %d at most", n, text,
           Describe(tail, code).c_str(), run.columns(), run.first, run.last, core::kMaxSpriteSize);
    out->emplace_back(code, [&pic, run, &band] { return Record(pic, run.first, band.y, run.columns(), band.h); });
  }
}

// A grid band: each character the ink columns of its cell, or the whole cell.
void CutGrid(const Picture& pic, const Band& band, int n, const std::string& codes, bool no_trim,
             const core::FontTail& tail, Plan* out) {
  const int across = band.x + band.w <= pic.width() ? (pic.width() - band.x) / band.w : 0;
  const int down = band.y + band.h <= pic.height() ? (pic.height() - band.y) / band.h : 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::uint8_t code = static_cast<std::uint8_t>(codes[i]);
    const int cell = static_cast<int>(i);
    if (across == 0 || cell / across >= down)
      Fail(kFailed, "band %d '%s': no cell for %s, character %d: the picture (%d x %d) holds %d cells of %d x %d from (%d, %d)",
           n, band.text.c_str(), Describe(tail, code).c_str(), cell + 1, pic.width(), pic.height(), across * down, band.w,
           band.h, band.x, band.y);
    const int left = band.x + cell % across * band.w, top = band.y + cell / across * band.h;
    int first = 0, last = band.w - 1;
    if (!no_trim) {
      std::uint8_t ink[core::kMaxSpriteSize];
      core::InkColumns(&pic.pixels[static_cast<std::size_t>(top) * static_cast<std::size_t>(pic.width()) +
                                   static_cast<std::size_t>(left)],
                       static_cast<std::size_t>(pic.width()), static_cast<std::size_t>(band.w), band.h, ink);
      while (first <= last && !ink[first]) ++first;
      while (last >= first && !ink[last]) --last;
    }
    if (first > last)
      out->emplace_back(code, [&band] { return Blank(band.w, band.h); });
    else
      out->emplace_back(code, [&pic, left, top, first, last, &band] {
        return Record(pic, left + first, top, last - first + 1, band.h);
      });
  }
}

}  // namespace

int CutCommand(const CutRequest& req) {
  std::string why;
  Picture pic;
  unsigned char pal[768];
  LoadPicture(req.picture, &pic, pal);

  GlyphSet set;
  if (!req.into.empty()) {
    LoadFont(req.into, &set, req.ignore_tail ? TailUse::kIgnore : TailUse::kRefuseDamaged);
  } else {
    core::FillGlyphSlots(set.fonts);
  }

  // Every band is checked before anything is cut or written.
  const std::vector<std::string> slots =
      SlotsOf(req.bands, set.fonts, req.space > 0, req.codepage, &set.tail);
  Plan planned;
  int seen[256];
  std::memset(seen, 0, sizeof seen);
  int tallest = 0;
  for (std::size_t b = 0; b < req.bands.size(); ++b) {
    const Band& band = req.bands[b];
    const int n = static_cast<int>(b + 1);
    const std::string& codes = slots[b];
    const std::size_t before = planned.size();
    if (band.grid) CutGrid(pic, band, n, codes, req.no_trim, set.tail, &planned);
    else CutRuns(pic, band, n, codes, req.gap, set.tail, &planned);
    for (std::size_t i = before; i < planned.size(); ++i) {
      const std::uint8_t code = planned[i].first;
      if (seen[code])
        Fail(kFailed, "band %d '%s': %s is also cut in band %d", n, band.text.c_str(), Describe(set.tail, code).c_str(),
             seen[code]);
      seen[code] = n;
    }
    tallest = std::max(tallest, band.h);
  }
  const int space = ' ';
  if (req.space > 0 && !seen[space]) {
    const int columns = req.space;
    planned.emplace_back(space, [columns, tallest] { return Blank(columns, tallest); });
  }

  for (const auto& [code, make] : planned) core::ReplaceGlyphSlot(set.fonts, code, make());
  std::memcpy(set.pal, pal, sizeof pal);
  const std::vector<unsigned char> file = core::BuildFontFile(set.pal, set.fonts, set.tail);
  if (!WriteOutputs({{req.output, std::string(file.begin(), file.end())}}, {{req.picture, "the picture being cut"}},
                    &why))
    Fail(kFailed, "%s", why.c_str());
  std::printf("%s: %zu %s cut from %s\n", req.output.c_str(), planned.size(), planned.size() == 1 ? "glyph" : "glyphs",
              req.picture.c_str());
  return 0;
}

}  // namespace fnt
