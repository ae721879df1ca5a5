// `cut`: every run of ink columns in a band of rows becomes the glyph of the
// next character, through the editor's own picture decoders, run search and
// record builder, so the records are those the editor's F8 cut makes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GAMEDEV/gamedev.h"
#include "core/png_picture.h"
#include "files/files.h"
#include "core/cp437.h"
#include "core/ink_columns.h"
#include "platform/machine/heap.h"
#include "tools/fnt/commands.h"

namespace fnt {

namespace {

// The largest PNG cut decodes: its colours are numbered from 8-bit RGBA
// rows, four bytes a pixel.
constexpr std::size_t kMaxPngPixels = std::size_t{1} << 24;

// The decoded picture (a PCX's bitmap or a PNG's indices), released when
// the command ends.
struct Picture {
  LINEAR_BITMAP* bm = nullptr;
  PngPicture png;
  int w = 0, h = 0;
  const unsigned char* pixels = nullptr;
  ~Picture() { FreeBitmap(bm); }
  int width() const { return w; }
  int height() const { return h; }
  unsigned char at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  }
};

// Reads PCX or PNG, told apart by the first bytes, into *pic and its
// 6-bit palette; fails (status 1) saying why it is not a picture cut takes.
void DecodePicture(const std::string& path, const std::string& bytes, Picture* pic, unsigned char* pal) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const char* name = path.c_str();
  if (IsPng(data, bytes.size())) {
    // The same column limit from the header, and a bound on the memory
    // that numbering the colours takes.
    const PngLimits limits{INT16_MAX, UINT16_MAX, kMaxPngPixels};
    const PngResult r = DecodePNG(data, bytes.size(), limits, &pic->png);
    switch (r.status) {
      case PngStatus::kOk: break;
      case PngStatus::kNoMemory: Fail(kFailed, "out of memory reading %s", name);
      case PngStatus::kBad: Fail(kFailed, "%s is not a picture glyphster can read (%s)", name, r.reason);
      case PngStatus::kTooManyColours:
        Fail(kFailed, "%s has too many colours: %lu, at most 255 besides the background", name, r.colours);
      case PngStatus::kTooLarge:
        if (r.width > INT16_MAX)
          Fail(kFailed, "%s is %u columns wide; cut takes %d at most", name, r.width, INT16_MAX);
        Fail(kFailed, "%s is %u x %u pixels; cut takes %zu pixels at most", name, r.width, r.height, kMaxPngPixels);
    }
    pic->w = static_cast<int>(pic->png.width);
    pic->h = static_cast<int>(pic->png.height);
    pic->pixels = pic->png.pixels.data();
    std::memcpy(pal, pic->png.palette, sizeof pic->png.palette);
    return;
  }
  const char* bad = nullptr;
  // The run search counts columns in 16 bits, as the editor's screen does;
  // a wider picture is refused from its header.
  PictureLimits limits;
  limits.max_width = INT16_MAX;
  PcxSize size;
  pic->bm = DecodePCX(data, bytes.size(), pal, &bad, limits, &size);
  if (!pic->bm) {
    if (bad == PcxNoMemory) Fail(kFailed, "out of memory reading %s", name);
    if (bad == PcxTooLarge) Fail(kFailed, "%s is %u columns wide; cut takes %d at most", name, size.width, INT16_MAX);
    Fail(kFailed, "%s is not a picture glyphster can read (%s)", name, bad);
  }
  pic->w = pic->bm->Width;
  pic->h = pic->bm->Height;
  pic->pixels = BitmapData(pic->bm);
}

struct Cut {
  std::uint8_t code;
  Sprite* record;
};

std::string Describe(std::uint8_t code) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "'%s' (code %d)", cp437::utf8(cp437::to_unicode(code)).c_str(), code);
  return buf;
}

}  // namespace

int CutCommand(const CutRequest& req) {
  std::string bytes, why;
  ReadInput(req.picture, kMaxPcxFileBytes, false, &bytes);
  Picture pic;
  unsigned char pal[768];
  DecodePicture(req.picture, bytes, &pic, pal);
  bytes = std::string();

  GlyphSet set;
  if (!req.into.empty()) {
    LoadFont(req.into, &set);
  } else {
    for (Sprite*& s : set.fonts) {
      s = static_cast<Sprite*>(machine::heap_alloc(2));
      if (!s) Fail(kFailed, "out of memory (glyph table)");
      s[0] = s[1] = 0;
    }
  }

  // Every band is checked and cut before anything is written.
  std::vector<Cut> cuts;
  struct Release {
    std::vector<Cut>* cuts;
    ~Release() {
      for (Cut& c : *cuts) machine::heap_free(c.record);
    }
  } release{&cuts};
  int seen[256];
  std::memset(seen, 0, sizeof seen);
  // The ink columns of the band being cut.
  std::vector<std::uint8_t> columns(static_cast<std::size_t>(pic.width()));
  for (std::size_t b = 0; b < req.bands.size(); ++b) {
    const Band& band = req.bands[b];
    const int n = static_cast<int>(b + 1);
    const char* text = band.text.c_str();
    if (band.y + band.h > pic.height())
      Fail(kFailed, "band %d '%s': rows %d to %d go past the picture's last row, %d", n, text, band.y,
           band.y + band.h - 1, pic.height() - 1);
    int dropped = 0;
    const std::string codes = cp437::from_utf8(band.chars, &dropped);
    if (dropped)
      Fail(kFailed, "band %d '%s': %d of its characters %s no code page 437 code", n, text, dropped,
           dropped == 1 ? "has" : "have");

    std::vector<InkRun> runs;
    core::InkColumns(pic.pixels + static_cast<std::size_t>(band.y) * static_cast<std::size_t>(pic.width()),
                     static_cast<std::size_t>(pic.width()), static_cast<std::size_t>(pic.width()), band.h,
                     columns.data());
    auto ink = [&columns](std::int16_t c) { return columns[static_cast<std::size_t>(c)] != 0; };
    for (int from = 0;;) {
      const InkRun run = FindInkRun(static_cast<std::int16_t>(from), static_cast<std::int16_t>(pic.width()), ink);
      if (!run.found) break;
      runs.push_back(run);
      from = run.last + 1;
    }
    if (runs.size() != codes.size())
      Fail(kFailed, "band %d '%s': %zu %s of ink but %zu %s", n, text, runs.size(), runs.size() == 1 ? "run" : "runs",
           codes.size(), codes.size() == 1 ? "character" : "characters");
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const std::uint8_t code = static_cast<std::uint8_t>(codes[i]);
      if (runs[i].columns() > kMaxSpriteSize)
        Fail(kFailed, "band %d '%s': the ink of %s runs %d columns, %d to %d; a glyph holds %d at most", n, text,
             Describe(code).c_str(), runs[i].columns(), runs[i].first, runs[i].last, kMaxSpriteSize);
      if (seen[code])
        Fail(kFailed, "band %d '%s': %s is also cut in band %d", n, text, Describe(code).c_str(), seen[code]);
      seen[code] = n;
      const int left = runs[i].first, top = band.y;
      cuts.push_back({code, MakeSprite(static_cast<std::int16_t>(runs[i].columns()), static_cast<std::int16_t>(band.h),
                                       [&pic, left, top](std::int16_t c, std::int16_t r) {
                                         return pic.at(left + c, top + r);
                                       })});
    }
  }

  for (Cut& c : cuts) {
    machine::heap_free(set.fonts[c.code]);
    set.fonts[c.code] = c.record;
    c.record = nullptr;
  }
  std::memcpy(set.pal, pal, sizeof pal);
  const std::vector<unsigned char> file = BuildFontFile(set.pal, set.fonts);
  if (!WriteOutputs({{req.output, std::string(file.begin(), file.end())}}, {{req.picture, "the picture being cut"}},
                    &why))
    Fail(kFailed, "%s", why.c_str());
  std::printf("%s: %zu %s cut from %s\n", req.output.c_str(), cuts.size(), cuts.size() == 1 ? "glyph" : "glyphs",
              req.picture.c_str());
  return 0;
}

}  // namespace fnt
