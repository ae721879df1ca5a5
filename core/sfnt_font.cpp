/*
 * Opens one face from a memory buffer with FreeType and copies its mapped glyphs into a
 * BitmapFont, one element a pixel. ReadSfnt settles on a strike or on the outlines, reads names
 * and metrics, groups the characters by glyph, then draws the glyphs in order of their lowest
 * character. FreeType allocates through Memory, whose failure flag outlasts the call that set it,
 * so CheckMemory has to run before the results of a step are relied on.
 */
#include "core/sfnt_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_MODULE_H
#include FT_SYSTEM_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace core {

namespace {

// FreeType's memory through malloc, noting whether any allocation failed:
// FreeType often reports a failed allocation as some other error (a driver
// that could not load the face), and some of its paths for a failed
// allocation go wrong (a size's hinting program half set up). So a failed
// allocation is retried once a reserve is given back, FreeType never sees it
// fail, and the reading ends as memory running out after the call.
struct Memory {
  FT_MemoryRec_ rec{};
  // Stays set once an allocation has failed, even when the retry succeeds, so that the next
  // CheckMemory ends the reading.
  bool failed = false;
  void* reserve = nullptr;
  static constexpr std::size_t kReserve = std::size_t{1} << 20;
  void* Retry(void* block, std::size_t size, bool re) {
    failed = true;
    if (!reserve) return nullptr;
    std::free(reserve);
    reserve = nullptr;
    // A failed realloc leaves the old block valid, so the same block can be passed again.
    return re ? std::realloc(block, size) : std::malloc(size);
  }
  static void* Alloc(FT_Memory m, long size) {
    void* p = std::malloc(static_cast<std::size_t>(size));
    return p ? p : static_cast<Memory*>(m->user)->Retry(nullptr, static_cast<std::size_t>(size), false);
  }
  static void Free(FT_Memory, void* block) { std::free(block); }
  static void* Realloc(FT_Memory m, long, long size, void* block) {
    void* p = std::realloc(block, static_cast<std::size_t>(size));
    return p ? p : static_cast<Memory*>(m->user)->Retry(block, static_cast<std::size_t>(size), true);
  }
  Memory() {
    rec.user = this;
    rec.alloc = Alloc;
    rec.free = Free;
    rec.realloc = Realloc;
    reserve = std::malloc(kReserve);
    // Starting without a reserve already counts as a failure, so ReadSfnt's first CheckMemory
    // stops before FreeType is started.
    failed = !reserve;
  }
  ~Memory() { std::free(reserve); }
  // rec.user points at this object and the destructor frees the reserve, so a copy would report to
  // the wrong object and free the reserve twice.
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;
};

// FreeType's library and face, released however the reading ends.
struct Face {
  // Outlives the destructor's body, in which FreeType still frees its blocks through it.
  Memory memory;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    // The face belongs to the library and so goes first; either is null when the reading ended
    // early.
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_Library(lib);
  }
  // Memory running out ends the program as a failed operator new does.
  void CheckMemory(FT_Error e) const {
    // Passing 0, after calls that return no error code, leaves the decision to the flag alone.
    if (e != FT_Err_Out_Of_Memory && !memory.failed) return;
    if (const std::new_handler h = std::get_new_handler()) h();
    throw std::bad_alloc();
  }
};

// A name of the name table: Windows' Unicode English first, then any
// Unicode one, then Macintosh Roman (taken as ASCII).
std::string SfntName(FT_Face face, FT_UShort id) {
  std::string best;
  // A record that fits neither branch keeps rank 0 and is not taken. The strict comparison below
  // keeps the first of equally ranked names, and the result is empty when no record fits.
  int best_rank = 0;
  const FT_UInt n = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < n; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != id) continue;
    int rank = 0;
    std::string text;
    if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
      rank = name.platform_id == TT_PLATFORM_MICROSOFT && name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 3 : 2;
      // UTF-16, big-endian, as UTF-8.
      for (FT_UInt k = 0; k + 1 < name.string_len; k += 2) {
        char32_t cp = static_cast<char32_t>(name.string[k] << 8 | name.string[k + 1]);
        // A high surrogate followed by a low one makes one character: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the extra k += 2 steps over the second half.
        if (cp >= 0xD800 && cp < 0xDC00 && k + 3 < name.string_len) {
          const char32_t lo = static_cast<char32_t>(name.string[k + 2] << 8 | name.string[k + 3]);
          if (lo >= 0xDC00 && lo < 0xE000) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00), k += 2;
        }
        // A surrogate still here has no partner and no valid UTF-8 form, so U+FFFD replaces it.
        if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
        if (cp < 0x80) {
          text.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
          text.push_back(static_cast<char>(0xC0 | cp >> 6)), text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
          text.push_back(static_cast<char>(0xE0 | cp >> 12)), text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
          text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
          text.push_back(static_cast<char>(0xF0 | cp >> 18)), text.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
          text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))), text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
      }
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
      rank = 1;
      for (FT_UInt k = 0; k < name.string_len; ++k)
        text.push_back(name.string[k] < 0x80 ? static_cast<char>(name.string[k]) : '?');
    }
    if (rank > best_rank) best = text, best_rank = rank;
  }
  return best;
}

// Rounds 26.6 fixed point to whole pixels, halves upwards: 800 is 12.5 and gives (800 + 32) >> 6 =
// 13.
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

bool IsSfnt(const unsigned char* data, std::size_t size) {
  if (size < 4) return false;
  // The first tag begins with a zero byte, so the four bytes are compared with memcmp; a string
  // comparison would stop there.
  static const char* const kTags[] = {"\0\1\0\0", "true", "OTTO", "ttcf", "wOFF", "wOF2"};
  for (const char* t : kTags)
    if (std::memcmp(data, t, 4) == 0) return true;
  return false;
}

bool ReadSfnt(const unsigned char* data, std::size_t size, const SfntRequest& request, BitmapFont* font,
              std::string* why) {
  Face f;
  f.CheckMemory(0);
  FT_Error e = FT_New_Library(&f.memory.rec, &f.lib);
  f.CheckMemory(e);
  if (e) return *why = "FreeType cannot start", false;
  // FT_New_Library registers no modules, unlike FT_Init_FreeType, so without this call there would
  // be no driver to open the face.
  FT_Add_Default_Modules(f.lib);
  FT_Set_Default_Properties(f.lib);
  f.CheckMemory(0);
  // FreeType reads from data without copying it, so the buffer must stay unchanged until f is
  // destroyed on return. Index 0 takes the first font of a collection.
  e = FT_New_Memory_Face(f.lib, data, static_cast<FT_Long>(size), 0, &f.face);
  f.CheckMemory(e);
  if (e) return *why = "FreeType cannot read it as a font", false;
  FT_Face face = f.face;
  e = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  f.CheckMemory(e);
  if (e) return *why = "it has no Unicode character map", false;

  // The strike of the size asked for, else the outlines at that size.
  int strike = -1;
  std::string sizes;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const int px = Round26(face->available_sizes[i].y_ppem);
    sizes += (i ? ", " : "") + std::to_string(px);
    // With a size given, the last strike that rounds to it wins; without one, only a lone strike
    // is chosen.
    if (request.size ? px == request.size : face->num_fixed_sizes == 1) strike = i;
  }
  const bool scalable = FT_IS_SCALABLE(face);
  if (request.size == 0 && strike < 0) {
    if (face->num_fixed_sizes > 1)
      return *why = "it has strikes of " + sizes + " pixels: pick one with --size N", false;
    return *why = "it is an outline font: give the pixel size with --size N", false;
  }
  if (strike < 0 && !scalable)
    return *why = "it has strikes of " + sizes + " pixels, none of " + std::to_string(request.size), false;
  e = strike >= 0 ? FT_Select_Size(face, strike) : FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(request.size));
  f.CheckMemory(e);
  if (e) {
    return *why = "FreeType cannot set its size", false;
  }
  // FT_LOAD_SBITS_ONLY turns a glyph missing from the strike into an error instead of drawing its
  // outline, and FT_LOAD_NO_BITMAP keeps embedded bitmaps out of an outline reading.
  const FT_Int32 load = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME |
                        (strike >= 0 ? FT_LOAD_SBITS_ONLY : FT_LOAD_NO_BITMAP);

  BitmapFont out;
  out.format = strike >= 0 ? "OpenType bitmap" : "OpenType outline";
  out.family = SfntName(face, TT_NAME_ID_FONT_FAMILY);
  if (out.family.empty() && face->family_name) out.family = face->family_name;
  out.style = SfntName(face, TT_NAME_ID_FONT_SUBFAMILY);
  if (out.style.empty() && face->style_name) out.style = face->style_name;
  out.name = SfntName(face, TT_NAME_ID_FULL_NAME);
  out.version = SfntName(face, TT_NAME_ID_VERSION_STRING);
  out.copyright = SfntName(face, TT_NAME_ID_COPYRIGHT);
  out.licence = SfntName(face, TT_NAME_ID_LICENSE);
  out.licence_url = SfntName(face, TT_NAME_ID_LICENSE_URL);
  out.designer = SfntName(face, TT_NAME_ID_DESIGNER);
  out.designer_url = SfntName(face, TT_NAME_ID_DESIGNER_URL);
  out.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  // FreeType's descender is negative below the baseline, hence the sign change. The shift rounds
  // down first: -200 becomes -4, a descent of 4.
  out.descent = static_cast<int>(-(face->size->metrics.descender >> 6));

  // Each glyph's characters, in code point order.
  std::map<FT_UInt, std::vector<char32_t>> chars;
  FT_UInt gid = 0;
  for (FT_ULong cp = FT_Get_First_Char(face, &gid); gid != 0; cp = FT_Get_Next_Char(face, cp, &gid)) {
    f.CheckMemory(0);
    if (cp < request.first || cp > request.last) continue;
    // The limit counts distinct glyphs, so one more character for a glyph already held still
    // passes.
    if (chars.size() >= kMaxFontGlyphs && !chars.count(gid)) return *why = "it has too many glyphs", false;
    chars[gid].push_back(static_cast<char32_t>(cp));
  }
  std::vector<std::pair<char32_t, FT_UInt>> order;
  // The character map is walked in rising order, so front() is the glyph's lowest character.
  for (const auto& [g, cps] : chars) order.emplace_back(cps.front(), g);
  std::sort(order.begin(), order.end());

  PixelBudget budget;
  for (const auto& [first, g] : order) {
    e = FT_Load_Glyph(face, g, load);
    f.CheckMemory(e);
    if (e) {
      // A glyph the strike leaves out is none of the font at this size.
      if (strike >= 0) continue;
      return *why = "FreeType cannot draw the glyph of character " + std::to_string(first), false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    FontGlyph glyph;
    glyph.chars = chars[g];
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = Round26(slot->advance.x);
    // Tested before the pixels are allocated, so that a refused bitmap costs no memory here.
    if (!budget.Take(bm.width, bm.rows) || glyph.advance > kMaxFontGlyphSide || glyph.advance < -kMaxFontGlyphSide)
      return *why = "its glyphs hold more pixels than a font for a screen has (take a part with --range)", false;
    // A blank glyph, such as a space, keeps its advance and characters but gets no pixels, and its
    // pixel mode does not matter.
    if (bm.width > 0 && bm.rows > 0) {
      if (bm.pixel_mode != FT_PIXEL_MODE_MONO)
        return *why = "its glyphs are grey or colour pictures; only one bit a pixel is read", false;
      glyph.width = static_cast<int>(bm.width), glyph.height = static_cast<int>(bm.rows);
      glyph.pixels.assign(std::size_t{bm.width} * bm.rows, 0);
      for (unsigned y = 0; y < bm.rows; ++y) {
        // Rows are stepped by pitch because they may be padded beyond the width. The leftmost
        // pixel is the highest bit: x = 10 reads bit 5 of byte 1.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (unsigned x = 0; x < bm.width; ++x) glyph.pixels[y * bm.width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
      }
    }
    out.glyphs.push_back(std::move(glyph));
  }
  // The caller's font is replaced only after this last check, so it keeps its earlier content when
  // the reading fails.
  f.CheckMemory(0);
  *font = std::move(out);
  return true;
}

}  // namespace core
