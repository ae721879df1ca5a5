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

#include "core/cp437.h"
#include "core/font_file.h"
#include "core/glyph_table.h"
#include "core/heap.h"
#include "core/ink_columns.h"
#include "core/ink_run.h"
#include "core/picture.h"
#include "core/utf8.h"
#include "tools/fnt/commands.h"

namespace fnt {

namespace {

// The largest PNG cut decodes: its colours are numbered from 8-bit RGBA
// rows, four bytes a pixel.
constexpr std::size_t kMaxPngPixels = std::size_t{1} << 24;

// The decoded picture.
struct Picture {
  core::Picture pic;
  int width() const { return static_cast<int>(pic.width); }
  int height() const { return static_cast<int>(pic.height); }
  unsigned char at(int x, int y) const {
    return pic.pixels[static_cast<std::size_t>(y) * pic.width + static_cast<std::size_t>(x)];
  }
};

// The same column limit for both: the run search counts columns in 16
// bits, as the editor's screen does. For a PNG also a bound on the memory
// that numbering its colours takes.
constexpr core::PictureLimits kPngLimits{INT16_MAX, UINT16_MAX, kMaxPngPixels};
constexpr core::PictureLimits kPcxLimits{INT16_MAX};

// Reads PCX or PNG, told apart by the first bytes, into *pic and its
// 6-bit palette; fails (status 1) saying why it is not a picture cut takes.
// One too large is refused from its header, before the rest is read.
void LoadPicture(const std::string& path, Picture* pic, unsigned char* pal) {
  const char* name = path.c_str();
  const core::PictureRefusal r = ReadPicture(path, {kPcxLimits, kPngLimits}, &pic->pic);
  switch (r.why) {
    case core::PictureRefusal::kNone: break;
    case core::PictureRefusal::kNoMemory: Fail(kFailed, "out of memory reading %s", name);
    case core::PictureRefusal::kBad: Fail(kFailed, "%s is not a picture glyphster can read (%s)", name, r.reason);
    case core::PictureRefusal::kTooManyColours:
      Fail(kFailed, "%s has too many colours: %lu, at most 255 besides the background", name, r.colours);
    case core::PictureRefusal::kTooLarge:
      if (r.width > INT16_MAX) Fail(kFailed, "%s is %u columns wide; cut takes %d at most", name, r.width, INT16_MAX);
      Fail(kFailed, "%s is %u x %u pixels; cut takes %zu pixels at most", name, r.width, r.height, kMaxPngPixels);
  }
  std::memcpy(pal, pic->pic.palette, sizeof pic->pic.palette);
}

// The glyphs a command will cut, in order: each code and how to make its
// record, made once every band has been checked.
using Plan = std::vector<std::pair<std::uint8_t, std::function<core::Sprite*()>>>;

std::string Describe(std::uint8_t code) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "'%s' (code %d)", core::cp437::utf8(core::cp437::to_unicode(code)).c_str(), code);
  return buf;
}

// The band's characters as code page 437 codes; the first character without
// one is named by its code point.
std::string Codes(const Band& band, int n) {
  std::string codes;
  for (std::size_t at = 0; at < band.chars.size();) {
    char32_t cp = 0;
    if (!core::utf8::next(band.chars, &at, &cp))
      Fail(kFailed, "band %d '%s': its characters are not UTF-8", n, band.text.c_str());
    const int code = core::cp437::from_unicode(cp);
    if (code < 0)
      Fail(kFailed, "band %d '%s': '%s' (U+%04X) has no code page 437 code", n, band.text.c_str(),
           core::cp437::utf8(cp).c_str(), static_cast<unsigned>(cp));
    codes.push_back(static_cast<char>(code));
  }
  return codes;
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
  core::InkColumns(&pic.pic.pixels[static_cast<std::size_t>(top) * static_cast<std::size_t>(pic.width())],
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
             Plan* out) {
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
           Describe(code).c_str(), run.columns(), run.first, run.last, core::kMaxSpriteSize);
    out->emplace_back(code, [&pic, run, &band] { return Record(pic, run.first, band.y, run.columns(), band.h); });
  }
}

// A grid band: each character the ink columns of its cell, or the whole cell.
void CutGrid(const Picture& pic, const Band& band, int n, const std::string& codes, bool no_trim,
             Plan* out) {
  const int across = band.x + band.w <= pic.width() ? (pic.width() - band.x) / band.w : 0;
  const int down = band.y + band.h <= pic.height() ? (pic.height() - band.y) / band.h : 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::uint8_t code = static_cast<std::uint8_t>(codes[i]);
    const int cell = static_cast<int>(i);
    if (across == 0 || cell / across >= down)
      Fail(kFailed, "band %d '%s': no cell for %s, character %d: the picture (%d x %d) holds %d cells of %d x %d from (%d, %d)",
           n, band.text.c_str(), Describe(code).c_str(), cell + 1, pic.width(), pic.height(), across * down, band.w,
           band.h, band.x, band.y);
    const int left = band.x + cell % across * band.w, top = band.y + cell / across * band.h;
    int first = 0, last = band.w - 1;
    if (!no_trim) {
      std::uint8_t ink[core::kMaxSpriteSize];
      core::InkColumns(&pic.pic.pixels[static_cast<std::size_t>(top) * static_cast<std::size_t>(pic.width()) +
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
    LoadFont(req.into, &set);
  } else {
    core::FillGlyphSlots(set.fonts);
  }

  // Every band is checked before anything is cut or written.
  Plan planned;
  int seen[256];
  std::memset(seen, 0, sizeof seen);
  int tallest = 0;
  for (std::size_t b = 0; b < req.bands.size(); ++b) {
    const Band& band = req.bands[b];
    const int n = static_cast<int>(b + 1);
    const std::string codes = Codes(band, n);
    const std::size_t before = planned.size();
    if (band.grid) CutGrid(pic, band, n, codes, req.no_trim, &planned);
    else CutRuns(pic, band, n, codes, req.gap, &planned);
    for (std::size_t i = before; i < planned.size(); ++i) {
      const std::uint8_t code = planned[i].first;
      if (seen[code])
        Fail(kFailed, "band %d '%s': %s is also cut in band %d", n, band.text.c_str(), Describe(code).c_str(),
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
  const std::vector<unsigned char> file = core::BuildFontFile(set.pal, set.fonts);
  if (!WriteOutputs({{req.output, std::string(file.begin(), file.end())}}, {{req.picture, "the picture being cut"}},
                    &why))
    Fail(kFailed, "%s", why.c_str());
  std::printf("%s: %zu %s cut from %s\n", req.output.c_str(), planned.size(), planned.size() == 1 ? "glyph" : "glyphs",
              req.picture.c_str());
  return 0;
}

}  // namespace fnt
