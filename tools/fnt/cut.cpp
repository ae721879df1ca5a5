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
#include "core/picture.h"
#include "core/utf8.h"
#include "tools/fnt/band_chars.h"
#include "tools/fnt/commands.h"

namespace fnt {

namespace {

// The decoded picture, whole, or only its rows from `top` on while bands
// of runs are cut as the rows come.
struct Picture {
  core::Picture pic;
  int top = 0;
  // The top-left pixel, kept when row 0 is let go: a run band's hint about
  // the background reads it.
  int top_left = 0;
  int width() const { return static_cast<int>(pic.width); }
  int height() const { return static_cast<int>(pic.height); }
  unsigned char at(int x, int y) const {
    return pic.pixels[static_cast<std::size_t>(y - top) * pic.width + static_cast<std::size_t>(x)];
  }
};

// The same limits for both: the run search counts columns in 16 bits, as
// the editor's screen does, and a PNG's colours are numbered a row at a
// time, so that it costs no more memory than a PCX of the same size.
constexpr core::PictureLimits kLimits{INT16_MAX};

// Fails (status 1) saying why the picture is not one cut takes.
void Refused(const std::string& path, const core::PictureRefusal& r) {
  const char* name = path.c_str();
  switch (r.why) {
    case core::PictureRefusal::kNone: break;
    case core::PictureRefusal::kNoMemory: Fail(kFailed, "out of memory reading %s", name);
    case core::PictureRefusal::kBad: Fail(kFailed, "%s is not a picture glyphster can read (%s)", name, r.reason);
    case core::PictureRefusal::kTooManyColours:
      Fail(kFailed, "%s has too many colours: %lu, at most 255 besides the background", name, r.colours);
    case core::PictureRefusal::kTooLarge:
      if (r.width > INT16_MAX) Fail(kFailed, "%s is %u columns wide; cut takes %d at most", name, r.width, INT16_MAX);
      Fail(kFailed, "%s is %u x %u pixels; cut takes %zu pixels at most", name, r.width, r.height, kLimits.max_pixels);
  }
}

// Reads PCX or PNG, told apart by the first bytes, into *pic and its
// 6-bit palette. One too large is refused from its header, before the rest
// is read.
void LoadPicture(const std::string& path, Picture* pic, unsigned char* pal) {
  Refused(path, ReadPicture(path, kLimits, &pic->pic));
  std::memcpy(pal, pic->pic.palette, sizeof pic->pic.palette);
  if (!pic->pic.pixels.empty()) pic->top_left = pic->pic.pixels[0];
}

// One place of a band: the glyph of `code` (kSkip: none) from the
// picture's rectangle at (x, y), or a blank of w x h; pixels of colour
// `clear` (a separator, a marker) become 0.
struct Planned {
  int code = kSkip;
  int band = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool blank = false;
  int clear = -1;
  std::vector<unsigned char> pixels;  // its w x h pixels, when the picture is not kept whole
};
using Plan = std::vector<Planned>;

// The set whose characters messages name slots by.
const core::FontTail* named_by = nullptr;

// A slot as messages name it: its character and its code.
std::string Describe(int code) {
  if (code == kSkip) return "\\s";
  const std::vector<char32_t> chars = named_by ? core::SlotCharacters(*named_by, code)
                                               : std::vector<char32_t>{core::cp437::to_unicode(static_cast<std::uint8_t>(code))};
  char buf[48];
  std::snprintf(buf, sizeof buf, "'%s' (code %d)", chars.empty() ? "" : core::cp437::utf8(chars[0]).c_str(), code);
  return buf;
}

// The band's places.
std::vector<BandPlace> Places(const Band& band, int n) {
  std::vector<BandPlace> places;
  std::string why;
  if (!ParseBandChars(band.chars, &places, &why)) Fail(kFailed, "band %d '%s': %s", n, band.text.c_str(), why.c_str());
  // A band that names nothing would make a font of no glyphs.
  if (places.empty()) Fail(kFailed, "band %d '%s': no characters after the last ':'", n, band.text.c_str());
  if (std::all_of(places.begin(), places.end(), [](const BandPlace& p) { return p.kind == BandPlace::kSkipped; }))
    Fail(kFailed, "band %d '%s': every place is skipped (\\s), no character is cut", n, band.text.c_str());
  return places;
}

[[noreturn]] void NotInPage(const Band& band, std::size_t n, char32_t cp, const char* page) {
  Fail(kFailed, "band %zu '%s': '%s' (U+%04X) is not in code page %s", n, band.text.c_str(),
       core::cp437::utf8(cp).c_str(), static_cast<unsigned>(cp), page);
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

// The code of every place of the bands (kSkip for a skip). A code given as
// \x{} is that code. A character the set already has a slot for (its code
// page 437 code, or one the tail gives it) takes that slot; any other takes
// the lowest slot from 1 on that holds no glyph and that no place of this
// cut needs, and the tail records it. With a code page, each character's
// byte in it, the whole set numbered by it.
std::vector<std::vector<int>> CodesOf(const std::vector<Band>& bands, const core::Sprite* const* fonts, bool space,
                                      const core::codepage::CodePage* page, core::FontTail* tail) {
  std::vector<std::vector<BandPlace>> places;
  for (std::size_t b = 0; b < bands.size(); ++b) places.push_back(Places(bands[b], static_cast<int>(b + 1)));
  if (page) NumberByPage(*page, tail);
  bool taken[256] = {};
  if (space) taken[static_cast<unsigned char>(' ')] = true;
  std::vector<std::pair<std::size_t, char32_t>> unplaced;  // (band, character)
  for (std::size_t b = 0; b < bands.size(); ++b)
    for (const BandPlace& p : places[b]) {
      if (p.kind == BandPlace::kSkipped) continue;
      const int slot = p.kind == BandPlace::kCode ? static_cast<int>(p.value) : core::SlotOf(*tail, p.value);
      if (slot >= 0) taken[slot] = true;
      else if (page) NotInPage(bands[b], b + 1, p.value, page->name);
      else unplaced.emplace_back(b, p.value);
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
    bool busy[256];
    for (int s = 0; s < 256; ++s) busy[s] = taken[s] || IsGlyph(fonts[s]);
    const int slot = core::LowestFreeSlot(busy);
    if (slot < 0)
      Fail(kFailed,
           "band %zu '%s': no free slot for '%s' (U+%04X): the set has room for %zu of the %zu characters without "
           "a code page 437 code; cut the rest into a second set (export and render merge sets)",
           b + 1, bands[b].text.c_str(), core::cp437::utf8(cp).c_str(), static_cast<unsigned>(cp), free, needed);
    taken[slot] = true;
    tail->chars[static_cast<std::size_t>(slot)] = std::vector<char32_t>{cp};
  }
  std::vector<std::vector<int>> codes;
  for (const std::vector<BandPlace>& band : places) {
    std::vector<int> c;
    for (const BandPlace& p : band)
      c.push_back(p.kind == BandPlace::kSkipped ? kSkip
                  : p.kind == BandPlace::kCode  ? static_cast<int>(p.value)
                                                : core::SlotOf(*tail, p.value));
    codes.push_back(c);
  }
  return codes;
}

const char* Plural(std::size_t n, const char* one, const char* more) { return n == 1 ? one : more; }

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

// The runs of columns for which `in(column)` holds, left to right; runs at
// most `gap` columns apart are joined into one.
std::vector<core::InkRun> RunsOf(int width, int gap, const std::function<bool(std::int16_t)>& in) {
  std::vector<core::InkRun> runs;
  for (int from = 0;;) {
    const core::InkRun run = core::FindInkRun(static_cast<std::int16_t>(from), static_cast<std::int16_t>(width), in);
    if (!run.found) break;
    if (!runs.empty() && run.first - runs.back().last - 1 <= gap)
      runs.back().last = run.last;
    else
      runs.push_back(run);
    from = run.last + 1;
  }
  return runs;
}

// The runs of ink columns of rows top to top + rows - 1, left to right; runs
// at most `gap` blank columns apart are joined into one.
std::vector<core::InkRun> Runs(const Picture& pic, int top, int rows, int gap) {
  std::vector<std::uint8_t> columns(static_cast<std::size_t>(pic.width()));
  core::InkColumns(&pic.pic.pixels[static_cast<std::size_t>(top - pic.top) * static_cast<std::size_t>(pic.width())],
                   static_cast<std::size_t>(pic.width()), static_cast<std::size_t>(pic.width()), rows, columns.data());
  return RunsOf(pic.width(), gap, [&columns](std::int16_t c) { return columns[static_cast<std::size_t>(c)] != 0; });
}

// The pixel of a place's glyph at column c, row r.
unsigned char At(const Picture& pic, const Planned& p, int c, int r) {
  return p.pixels.empty() ? pic.at(p.x + c, p.y + r) : p.pixels[static_cast<std::size_t>(r * p.w + c)];
}

core::Sprite* Make(const Picture& pic, const Planned& p) {
  if (p.blank)
    return core::MakeSprite(static_cast<std::int16_t>(p.w), static_cast<std::int16_t>(p.h),
                      [](std::int16_t, std::int16_t) { return std::uint8_t{0}; });
  return core::MakeSprite(static_cast<std::int16_t>(p.w), static_cast<std::int16_t>(p.h),
                    [&pic, &p](std::int16_t c, std::int16_t r) {
                      const std::uint8_t v = At(pic, p, c, r);
                      return v == p.clear ? std::uint8_t{0} : v;
                    });
}

// The places of a band found as runs (of ink, or between separators or
// marks): each the glyph of the next code, `rows` rows from `top`; fails
// when their count is not the band's, naming `what` they are.
void PlaceRuns(const Band& band, int n, const std::vector<int>& codes, const std::vector<core::InkRun>& runs, int top,
               int rows, int clear, const char* what, Plan* out) {
  const char* text = band.text.c_str();
  if (runs.size() != codes.size())
    Fail(kFailed, "band %d '%s': %zu %s but %zu %s: %s", n, text, runs.size(), what, codes.size(),
         Plural(codes.size(), "character", "characters"), runs.empty() ? "none found" : RunList(runs).c_str());
  if (rows > core::kMaxSpriteSize)
    Fail(kFailed, "band %d '%s': its glyphs would be %d rows high; a glyph holds %d at most", n, text, rows,
         core::kMaxSpriteSize);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const core::InkRun run = runs[i];
    if (codes[i] != kSkip && run.columns() > core::kMaxSpriteSize)
      Fail(kFailed, "band %d '%s': the glyph of %s runs %d columns, %d to %d; a glyph holds %d at most", n, text,
           Describe(codes[i]).c_str(), run.columns(), run.first, run.last, core::kMaxSpriteSize);
    Planned p;
    p.code = codes[i];
    p.band = n;
    p.x = run.first;
    p.y = top;
    p.w = run.columns();
    p.h = rows;
    p.clear = clear;
    out->push_back(p);
  }
}

// A run band: each run the record F8 makes for it.
void CutRuns(const Picture& pic, const Band& band, int n, const std::vector<int>& codes, int gap, Plan* out) {
  const char* text = band.text.c_str();
  if (band.y + band.h > pic.height())
    Fail(kFailed, "band %d '%s': rows %d to %d go past the picture's last row, %d", n, text, band.y,
         band.y + band.h - 1, pic.height() - 1);
  const std::vector<core::InkRun> runs = Runs(pic, band.y, band.h, gap);
  if (runs.empty())
    Fail(kFailed, "band %d '%s': 0 runs of ink but %zu %s: rows %d to %d hold colour 0 only", n, text, codes.size(),
         Plural(codes.size(), "character", "characters"), band.y, band.y + band.h - 1);
  // One run from edge to edge on a picture whose top-left pixel is not
  // colour 0: its background is some other colour.
  const int background = pic.top_left;
  if (runs.size() == 1 && codes.size() != 1 && runs[0].first == 0 && runs[0].last == pic.width() - 1 && background != 0)
    Fail(kFailed,
         "band %d '%s': 1 run of ink but %zu characters: x 0-%d, the whole picture; its background, colour %d (the "
         "top-left pixel's), is not colour 0, which a run band takes for the background",
         n, text, codes.size(), pic.width() - 1, background);
  PlaceRuns(band, n, codes, runs, band.y, band.h, -1, runs.size() == 1 ? "run of ink" : "runs of ink", out);
}

// An image-font band: the glyphs between columns wholly of the separator
// colour, the top-left pixel's, each the whole picture high.
void CutImageFont(const Picture& pic, const Band& band, int n, const std::vector<int>& codes, Plan* out) {
  const std::uint8_t separator = pic.at(0, 0);
  std::vector<char> glyph_column(static_cast<std::size_t>(pic.width()), 0);
  for (int r = 0; r < pic.height(); ++r)
    for (int c = 0; c < pic.width(); ++c)
      if (pic.at(c, r) != separator) glyph_column[static_cast<std::size_t>(c)] = 1;
  const std::vector<core::InkRun> runs =
      RunsOf(pic.width(), -1, [&glyph_column](std::int16_t c) { return glyph_column[static_cast<std::size_t>(c)] != 0; });
  PlaceRuns(band, n, codes, runs, 0, pic.height(), separator,
            runs.size() == 1 ? "glyph between separator columns" : "glyphs between separator columns", out);
}

// An SFont band: the top row's marks (the top-left pixel's colour, or the
// first colour but 0 in that row) fall between the glyphs; each glyph is
// the columns between marks, the rows below the top row.
void CutSfont(const Picture& pic, const Band& band, int n, const std::vector<int>& codes, Plan* out) {
  int marker = pic.at(0, 0);
  for (int c = 0; c < pic.width() && marker == 0; ++c) marker = pic.at(c, 0);
  if (marker == 0)
    Fail(kFailed, "band %d '%s': the top row holds no marks (any colour but 0 between the glyphs)", n,
         band.text.c_str());
  if (pic.height() < 2) Fail(kFailed, "band %d '%s': the picture has no rows below its marks", n, band.text.c_str());
  const std::vector<core::InkRun> runs =
      RunsOf(pic.width(), -1, [&pic, marker](std::int16_t c) { return pic.at(c, 0) != marker; });
  PlaceRuns(band, n, codes, runs, 1, pic.height() - 1, marker,
            runs.size() == 1 ? "glyph between marks" : "glyphs between marks", out);
}

// Whether the ink of the picture crosses the vertical line between columns
// b - 1 and b (`vertical`), or the horizontal one between rows b - 1 and b,
// anywhere from `from` to `to` - 1 along it; the first such place in *at.
bool Crosses(const Picture& pic, bool vertical, int b, int from, int to, int* at) {
  for (int i = from; i < to; ++i) {
    const bool cross = vertical ? pic.at(b - 1, i) && pic.at(b, i) : pic.at(i, b - 1) && pic.at(i, b);
    if (cross) {
      *at = i;
      return true;
    }
  }
  return false;
}

// "14, 28, 56": the cell sizes along one axis from `origin` that tile the
// picture's `extent` with no edge through ink, the smallest first.
std::string FittingSizes(const Picture& pic, bool vertical, int origin, int extent, int across_from, int across_to) {
  std::string list;
  int found = 0;
  for (int size = 1; size <= core::kMaxSpriteSize && found < 3; ++size) {
    // A size that tiles the picture, with an edge between cells.
    if ((extent - origin) % size != 0 || size >= extent - origin) continue;
    bool fits = true;
    int at = 0;
    for (int b = origin + size; b < extent && fits; b += size) fits = !Crosses(pic, vertical, b, across_from, across_to, &at);
    if (!fits) continue;
    list += (found++ ? ", " : "") + std::to_string(size);
  }
  return list;
}

// The first origin within a cell of `from` (nearest first) from which cells
// of `size` along one axis have no edge through ink, or -1.
int FittingOrigin(const Picture& pic, bool vertical, int from, int size, int extent, int across_from, int across_to) {
  for (int d = 0; d < size; ++d)
    for (const int origin : {from - d, from + d}) {
      if (origin < 0 || origin + size > extent) continue;
      bool fits = true;
      int at = 0;
      for (int b = origin + size; b < extent && fits; b += size) fits = !Crosses(pic, vertical, b, across_from, across_to, &at);
      if (fits) return origin;
    }
  return -1;
}

// What would fit instead: the asked cells from a nearby origin, and the
// cell sizes that tile the picture from the asked one.
std::string Suggestions(const Picture& pic, const Band& band) {
  std::string says;
  const int x0 = FittingOrigin(pic, true, band.x, band.w, pic.width(), band.y, pic.height());
  const int y0 = FittingOrigin(pic, false, band.y, band.h, pic.height(), band.x, pic.width());
  if (x0 >= 0 && y0 >= 0 && (x0 != band.x || y0 != band.y))
    says = "cells of " + std::to_string(band.w) + " x " + std::to_string(band.h) + " fit from " + std::to_string(x0) +
           "," + std::to_string(y0) + "; ";
  const std::string widths = FittingSizes(pic, true, band.x, pic.width(), band.y, pic.height());
  const std::string heights = FittingSizes(pic, false, band.y, pic.height(), band.x, pic.width());
  says += widths.empty() ? "no cell width fits from x " + std::to_string(band.x)
                         : "cell widths that fit from x " + std::to_string(band.x) + ": " + widths;
  says += heights.empty() ? ", no height from y " + std::to_string(band.y)
                          : ", heights from y " + std::to_string(band.y) + ": " + heights;
  return says;
}

// A grid band: each character the ink columns of its cell, or the whole cell.
void CutGrid(const Picture& pic, const Band& band, int n, const std::vector<int>& codes, const CutRequest& req,
             Plan* out) {
  const char* text = band.text.c_str();
  int across = band.x + band.w <= pic.width() ? (pic.width() - band.x) / band.w : 0;
  if (req.columns > 0) {
    if (band.x + req.columns * band.w > pic.width())
      Fail(kFailed, "band %d '%s': %d cells of %d columns from x %d need %d columns; the picture has %d", n, text,
           req.columns, band.w, band.x, band.x + req.columns * band.w, pic.width());
    across = req.columns;
  }
  const int down = band.y + band.h <= pic.height() ? (pic.height() - band.y) / band.h : 0;
  const std::size_t first_planned = out->size();
  const int cells = static_cast<int>(std::min<std::size_t>(codes.size(), static_cast<std::size_t>(across * down)));
  for (int cell = 0; cell < cells; ++cell) {
    const int left = band.x + cell % across * band.w, top = band.y + cell / across * band.h;
    int first = 0, last = band.w - 1;
    if (!req.no_trim) {
      std::uint8_t ink[core::kMaxSpriteSize];
      core::InkColumns(&pic.pic.pixels[static_cast<std::size_t>(top) * static_cast<std::size_t>(pic.width()) +
                                   static_cast<std::size_t>(left)],
                       static_cast<std::size_t>(pic.width()), static_cast<std::size_t>(band.w), band.h, ink);
      while (first <= last && !ink[first]) ++first;
      while (last >= first && !ink[last]) --last;
    }
    Planned p;
    p.code = codes[static_cast<std::size_t>(cell)];
    p.band = n;
    p.y = top;
    p.h = band.h;
    p.blank = first > last;
    p.x = p.blank ? left : left + first;
    p.w = p.blank ? band.w : last - first + 1;
    out->push_back(p);
  }
  // Ink on a cell's right or bottom edge that goes on into the next cell of
  // the band: the cells do not fit the sheet.
  for (int cell = 0; cell < cells && req.fit_check; ++cell) {
    const int left = band.x + cell % across * band.w, top = band.y + cell / across * band.h;
    int at = 0;
    std::string where;
    if (cell % across + 1 < across && cell + 1 < cells && Crosses(pic, true, left + band.w, top, top + band.h, &at))
      where = "right edge (x " + std::to_string(left + band.w - 1) + ", y " + std::to_string(at) + ")";
    else if (cell + across < cells && Crosses(pic, false, top + band.h, left, left + band.w, &at))
      where = "bottom edge (x " + std::to_string(at) + ", y " + std::to_string(top + band.h - 1) + ")";
    else
      continue;
    const Planned& p = (*out)[first_planned + static_cast<std::size_t>(cell)];
    Fail(kFailed, "band %d '%s': cells of %d x %d cut through ink: in the cell of %s at %d,%d the ink goes on across its %s "
         "into the next cell; %s (--no-fit-check cuts them anyway)",
         n, text, band.w, band.h, Describe(p.code).c_str(), left, top, where.c_str(), Suggestions(pic, band).c_str());
  }
  if (static_cast<std::size_t>(cells) < codes.size())
    Fail(kFailed, "band %d '%s': no cell for %s, character %d: the picture (%d x %d) holds %d cells of %d x %d from (%d, %d)",
         n, text, Describe(codes[static_cast<std::size_t>(cells)]).c_str(), cells + 1, pic.width(), pic.height(),
         across * down, band.w, band.h, band.x, band.y);
}

// Whether the place's glyph holds ink in its row `row` or any below it.
bool InkFrom(const Picture& pic, const Planned& p, int row) {
  for (int r = row; r < p.h; ++r)
    for (int c = 0; c < p.w; ++c) {
      const int v = At(pic, p, c, r);
      if (v != 0 && v != p.clear) return true;
    }
  return false;
}

// The baseline of a sheet's glyphs, in rows below their tops: the row below
// the lowest ink of the capital letters and digits cut, or -1 when none was.
int FoundBaseline(const Picture& pic, const Plan& planned) {
  int lowest = -1;
  for (const Planned& p : planned) {
    const bool capital = (p.code >= 'A' && p.code <= 'Z') || (p.code >= '0' && p.code <= '9');
    if (!capital || p.blank) continue;
    for (int r = p.h - 1; r > lowest; --r) {
      bool ink = false;
      for (int c = 0; c < p.w && !ink; ++c) {
        const int v = At(pic, p, c, r);
        ink = v != 0 && v != p.clear;
      }
      if (ink) lowest = r;
    }
  }
  return lowest < 0 ? -1 : lowest + 1;
}

// The rows of a picture as they are decoded, for bands of runs only: each
// band is cut, in the order given, once its last row has come, and the rows
// that no band still to cut covers are let go. The palette comes last.
class BandRows final : public core::PictureRows {
 public:
  BandRows(const std::vector<Band>& bands, const std::function<void(std::size_t)>& cut, Picture* pic)
      : bands_(bands), cut_(cut), pic_(pic) {}
  void Begin(core::PictureKind kind, unsigned width, unsigned height) override {
    pic_->pic.kind = kind;
    pic_->pic.width = width;
    pic_->pic.height = height;
    pic_->pic.pixels.clear();
    Drop();
  }
  void Row(unsigned y, const unsigned char* indices) override {
    const int row = static_cast<int>(y);
    std::vector<unsigned char>& pixels = pic_->pic.pixels;
    if (row == 0 && pic_->pic.width > 0) pic_->top_left = indices[0];
    if (row < from_) return;
    if (pixels.empty()) pic_->top = row;
    pixels.insert(pixels.end(), indices, indices + pic_->pic.width);
    while (next_ < bands_.size() && bands_[next_].y + bands_[next_].h - 1 <= row) {
      cut_(next_++);
      Drop();
    }
  }
  void End(const unsigned char* palette8) override {
    for (std::size_t i = 0; i < sizeof pal; ++i) pal[i] = static_cast<unsigned char>(palette8[i] / 4);
  }
  // The bands that reach past the picture's last row, after its rows.
  void Finish() {
    while (next_ < bands_.size()) cut_(next_++);
  }
  unsigned char pal[768] = {};

 private:
  // Lets go of the rows above every band still to cut.
  void Drop() {
    from_ = pic_->height();
    for (std::size_t b = next_; b < bands_.size(); ++b) from_ = std::min(from_, bands_[b].y);
    std::vector<unsigned char>& pixels = pic_->pic.pixels;
    const std::size_t width = pic_->pic.width, held = width ? pixels.size() / width : 0;
    const std::size_t drop = std::min(held, static_cast<std::size_t>(std::max(0, from_ - pic_->top)));
    pixels.erase(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(drop * width));
    pic_->top += static_cast<int>(drop);
  }
  const std::vector<Band>& bands_;
  const std::function<void(std::size_t)>& cut_;
  Picture* pic_;
  std::size_t next_ = 0;
  int from_ = 0;
};

}  // namespace

int CutCommand(const CutRequest& req) {
  std::string why;
  Picture pic;
  unsigned char pal[768];
  // Bands of runs need only their own rows: the picture is decoded once to
  // learn that it is sound (refusals come first, before anything else is
  // read), and again for the bands, which keeps only the rows of the bands
  // not yet cut. The others need the whole picture.
  const bool streamed = std::all_of(req.bands.begin(), req.bands.end(),
                                    [](const Band& band) { return band.kind == BandKind::kRuns; });
  std::string bytes;
  const std::vector<Band> no_bands;
  const std::function<void(std::size_t)> no_cut;
  auto decode = [&bytes, &req](BandRows* rows) {
    Refused(req.picture, core::DecodePictureRows(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                                 core::PictureFormat::kEither, kLimits, rows));
  };
  if (streamed) {
    Refused(req.picture, ReadPictureBytes(req.picture, kLimits, &bytes));
    Picture none;
    BandRows check(no_bands, no_cut, &none);
    decode(&check);
    std::memcpy(pal, check.pal, sizeof pal);
  } else {
    LoadPicture(req.picture, &pic, pal);
  }

  GlyphSet set;
  if (!req.into.empty()) {
    LoadFont(req.into, &set, req.ignore_tail ? TailUse::kIgnore : TailUse::kRefuseDamaged);
  } else {
    core::FillGlyphSlots(set.fonts);
  }

  // Every band is checked before anything is cut or written.
  const std::vector<std::vector<int>> band_codes = CodesOf(req.bands, set.fonts, req.space > 0, req.codepage, &set.tail);
  named_by = &set.tail;
  Plan planned;
  int seen[256];
  std::memset(seen, 0, sizeof seen);
  int tallest = 0;
  const std::function<void(std::size_t)> cut_band = [&](std::size_t b) {
    const Band& band = req.bands[b];
    const int n = static_cast<int>(b + 1);
    const std::vector<int>& codes = band_codes[b];
    const std::size_t before = planned.size();
    switch (band.kind) {
      case BandKind::kRuns: CutRuns(pic, band, n, codes, req.gap, &planned); break;
      case BandKind::kGrid: CutGrid(pic, band, n, codes, req, &planned); break;
      case BandKind::kImageFont: CutImageFont(pic, band, n, codes, &planned); break;
      case BandKind::kSfont: CutSfont(pic, band, n, codes, &planned); break;
    }
    // The glyphs keep their pixels when the band's rows are let go.
    for (std::size_t i = before; i < planned.size() && streamed; ++i) {
      Planned& p = planned[i];
      if (p.blank) continue;
      p.pixels.resize(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
      for (int r = 0; r < p.h; ++r)
        for (int c = 0; c < p.w; ++c) p.pixels[static_cast<std::size_t>(r * p.w + c)] = pic.at(p.x + c, p.y + r);
    }
    for (std::size_t i = before; i < planned.size(); ++i) {
      const int code = planned[i].code;
      if (code == kSkip) continue;
      if (seen[code])
        Fail(kFailed, "band %d '%s': %s is also cut in band %d", n, band.text.c_str(), Describe(code).c_str(),
             seen[code]);
      seen[code] = n;
      tallest = std::max(tallest, planned[i].h);
    }
  };
  if (streamed) {
    BandRows rows(req.bands, cut_band, &pic);
    decode(&rows);
    rows.Finish();
  } else {
    for (std::size_t b = 0; b < req.bands.size(); ++b) cut_band(b);
  }
  const int space = ' ';
  if (req.space > 0 && !seen[space]) {
    Planned p;
    p.code = space;
    p.w = req.space;
    p.h = tallest;
    p.blank = true;
    planned.push_back(p);
  }
  std::size_t glyphs = 0;
  for (const Planned& p : planned) glyphs += p.code != kSkip;

  // A baseline found goes into the tail when glyphs reach below it (the
  // exports would stand those on their lowest row), one given by hand when
  // some glyph would not stand on its bottom row: a set without descenders
  // is written as before.
  if (req.baseline >= 0) {
    bool on_bottom = true;
    for (const Planned& p : planned) on_bottom = on_bottom && (p.code == kSkip || p.h == 0 || p.h == req.baseline);
    for (int c = 0; c < 256; ++c)
      if (IsGlyph(set.fonts[c])) on_bottom = on_bottom && (Height(set.fonts[c]) == 0 || Height(set.fonts[c]) == req.baseline);
    if (!on_bottom) set.tail.baseline = req.baseline;
  } else if (const int found = FoundBaseline(pic, planned); found >= 0) {
    bool below = false;
    for (const Planned& p : planned)
      if (p.code != kSkip && !p.blank) below = below || InkFrom(pic, p, found);
    if (below) set.tail.baseline = found;
  }
  const std::string said_baseline =
      set.tail.baseline ? ", baseline " + std::to_string(*set.tail.baseline) + " rows below the glyphs' tops" : "";

  if (req.dry_run) {
    for (const Planned& p : planned) {
      if (p.band == 0)
        std::printf("--space: %s, blank %d x %d\n", Describe(p.code).c_str(), p.w, p.h);
      else if (p.code == kSkip)
        std::printf("band %d: skipped at %d,%d\n", p.band, p.x, p.y);
      else
        std::printf("band %d: %s at %d,%d: %s%d x %d\n", p.band, Describe(p.code).c_str(), p.x, p.y,
                    p.blank ? "blank " : "", p.w, p.h);
    }
    std::printf("%zu %s would be cut from %s%s; nothing written\n", glyphs, Plural(glyphs, "glyph", "glyphs"),
                req.picture.c_str(), said_baseline.c_str());
    return 0;
  }

  for (const Planned& p : planned)
    if (p.code != kSkip) core::ReplaceGlyphSlot(set.fonts, static_cast<std::uint8_t>(p.code), Make(pic, p));
  std::memcpy(set.pal, pal, sizeof pal);
  const std::vector<unsigned char> file = core::BuildFontFile(set.pal, set.fonts, set.tail);
  if (!WriteOutputs({{req.output, std::string(file.begin(), file.end())}}, {{req.picture, "the picture being cut"}},
                    &why))
    Fail(kFailed, "%s", why.c_str());
  std::printf("%s: %zu %s cut from %s%s\n", req.output.c_str(), glyphs, Plural(glyphs, "glyph", "glyphs"),
              req.picture.c_str(), said_baseline.c_str());
  return 0;
}

}  // namespace fnt
