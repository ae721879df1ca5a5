/*
 * Makes a BitmapFont from a BMFont text descriptor and its page pictures in two steps.
 * ReadBmfontDescriptor parses the lines and makes sure that each char's page has a file name. The
 * caller then supplies the pictures, indexed by page id, and BuildBmfont cuts each char's
 * rectangle out of its page while merging the page palettes into one colour list. IsPlainPageName
 * is a separate test of a page's file name. Both steps fill a local result and hand it over only
 * on success.
 */
#include "core/bmfont_font.h"

#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "core/number.h"

namespace core {

namespace {

// Page ids run from 0 to 255, which also bounds how far one page line can grow the list of pages.
constexpr long kMaxPages = 256;

// The line's tag and its key=value pairs; values may be quoted.
struct Line {
  // The tag and the keys are views into the parsed text, so a Line must not outlive it. The values
  // are copies.
  std::string_view tag;
  std::map<std::string_view, std::string> values;
};

// For example, page id=0 file="a b.png" gives the tag page, id as 0 and file as a b.png. A key
// without = gets an empty value, and a repeated key keeps its last one.
Line Split(std::string_view s) {
  Line l;
  std::size_t at = 0;
  auto blank = [&] { while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at; };
  blank();
  const std::size_t tag_end = s.find_first_of(" \t", at);
  l.tag = s.substr(at, tag_end == std::string_view::npos ? std::string_view::npos : tag_end - at);
  at = tag_end == std::string_view::npos ? s.size() : tag_end;
  while (at < s.size()) {
    blank();
    const std::size_t key_start = at;
    while (at < s.size() && s[at] != '=' && s[at] != ' ' && s[at] != '\t') ++at;
    const std::string_view key = s.substr(key_start, at - key_start);
    std::string value;
    if (at < s.size() && s[at] == '=') {
      ++at;
      if (at < s.size() && s[at] == '"') {
        const std::size_t close = s.find('"', at + 1);
        // Without a closing quote the value runs to the end of the line.
        const std::size_t end = close == std::string_view::npos ? s.size() : close;
        value = std::string(s.substr(at + 1, end - at - 1));
        at = end == s.size() ? end : end + 1;
      } else {
        const std::size_t v = at;
        while (at < s.size() && s[at] != ' ' && s[at] != '\t') ++at;
        value = std::string(s.substr(v, at - v));
      }
    }
    // A stray =5 has no key and is dropped, but its characters have been consumed, so the loop
    // still moves on.
    if (!key.empty()) l.values[key] = value;
  }
  return l;
}

// Tells a missing key from a bad one: missing gives the fallback, while a value that does not
// parse within lo..hi gives an empty result. The fallback is not held to the range, so callers can
// pass one outside it to detect absence.
std::optional<long> Get(const Line& l, std::string_view key, long lo, long hi, long fallback) {
  const auto it = l.values.find(key);
  if (it == l.values.end()) return fallback;
  return parse_number(it->second, lo, hi, NumberForm::kLooseDecimal);
}

}  // namespace

bool IsBmfont(const unsigned char* data, std::size_t size) {
  // A UTF-8 byte order mark may come first. It is skipped only when three bytes exist, so the
  // subtraction below cannot wrap.
  std::size_t at = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  return size - at >= 5 && std::memcmp(data + at, "info ", 5) == 0;
}

bool ReadBmfontDescriptor(const unsigned char* data, std::size_t size, BmfontDescriptor* d, std::string* why) {
  if (!IsBmfont(data, size)) return *why = "no info line", false;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BmfontDescriptor out;
  bool common = false;
  std::size_t at = 0, line_no = 0;
  constexpr long kSide = 65535;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view s = text.substr(at, end - at);
    at = end + 1;
    ++line_no;
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    // Left in place, the mark would become part of the first tag, and info would not be
    // recognised.
    if (line_no == 1 && s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    const Line l = Split(s);
    const std::string where = "line " + std::to_string(line_no);
    if (l.tag == "info") {
      if (const auto it = l.values.find("face"); it != l.values.end()) out.face = it->second;
      // A bad bold or italic value counts as 0 instead of failing the read.
      const auto bold = Get(l, "bold", 0, 1, 0), italic = Get(l, "italic", 0, 1, 0);
      out.bold = bold ? static_cast<int>(*bold) : 0, out.italic = italic ? static_cast<int>(*italic) : 0;
    } else if (l.tag == "common") {
      const auto lh = Get(l, "lineHeight", 0, kMaxFontGlyphSide, -1), base = Get(l, "base", -kMaxFontGlyphSide, kMaxFontGlyphSide, -1);
      const auto packed = Get(l, "packed", 0, 1, 0);
      // Either value missing shows up as the fallback -1, so one test refuses both missing and
      // negative values.
      if (!lh || !base || *lh < 0 || *base < 0) return *why = where + ": common needs lineHeight and base", false;
      if (!packed || *packed) return *why = where + ": packed pages (a glyph in each colour channel) are not read", false;
      out.line_height = *lh, out.base = *base;
      common = true;
    } else if (l.tag == "page") {
      const auto id = Get(l, "id", 0, kMaxPages - 1, -1);
      const auto file = l.values.find("file");
      if (!id || *id < 0 || file == l.values.end()) return *why = where + ": page needs an id and a file", false;
      // Ids may come in any order. Those skipped over get empty names, which matter only if a char
      // uses such a page.
      if (out.pages.size() <= static_cast<std::size_t>(*id)) out.pages.resize(static_cast<std::size_t>(*id) + 1);
      out.pages[static_cast<std::size_t>(*id)] = file->second;
    } else if (l.tag == "char") {
      if (out.chars.size() >= kMaxFontGlyphs) return *why = "more than " + std::to_string(kMaxFontGlyphs) + " characters", false;
      BmfontChar c;
      // An id of -1 is allowed and later gives a glyph with no character, so -2 marks a missing
      // id. Other absent fields take their defaults: 0, or 15 for chnl.
      const auto id = Get(l, "id", -1, 0x10FFFF, -2), x = Get(l, "x", 0, kSide, 0), y = Get(l, "y", 0, kSide, 0);
      const auto w = Get(l, "width", 0, kMaxFontGlyphSide, 0), h = Get(l, "height", 0, kMaxFontGlyphSide, 0);
      const auto xo = Get(l, "xoffset", -kSide, kSide, 0), yo = Get(l, "yoffset", -kSide, kSide, 0);
      const auto xa = Get(l, "xadvance", -kMaxFontGlyphSide, kMaxFontGlyphSide, 0), page = Get(l, "page", 0, kMaxPages - 1, 0);
      const auto chnl = Get(l, "chnl", 0, 15, 15);
      if (!id || *id == -2 || !x || !y || !w || !h || !xo || !yo || !xa || !page || !chnl)
        return *why = where + ": a char's field is missing or out of range", false;
      c.id = *id, c.x = *x, c.y = *y, c.width = *w, c.height = *h, c.xoffset = *xo, c.yoffset = *yo;
      c.xadvance = *xa, c.page = *page, c.chnl = *chnl;
      if (c.chnl != 15 && c.chnl != 0) return *why = where + ": a glyph in one colour channel only is not read", false;
      out.chars.push_back(c);
    }
  }
  if (!common) return *why = "no common line", false;
  // Checked after the last line so that page lines may follow the chars that use them.
  for (const BmfontChar& c : out.chars)
    if (static_cast<std::size_t>(c.page) >= out.pages.size() || out.pages[static_cast<std::size_t>(c.page)].empty())
      return *why = "char " + std::to_string(c.id) + " is on page " + std::to_string(c.page) + ", which has no file", false;
  *d = std::move(out);
  return true;
}

// False for an empty name, one that begins with a slash or backslash, or one with .. as a whole
// part. So x/../y.png is refused, while a..b.png passes.
bool IsPlainPageName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  std::size_t at = 0;
  while (at <= name.size()) {
    std::size_t end = name.find_first_of("/\\", at);
    if (end == std::string::npos) end = name.size();
    if (name.compare(at, end - at, "..") == 0) return false;
    at = end + 1;
  }
  return true;
}

// Needs a picture at the index of each page a char uses, as pages.at throws when there are too
// few.
bool BuildBmfont(const BmfontDescriptor& d, const std::vector<Picture>& pages, BitmapFont* font, std::string* why) {
  BitmapFont f;
  f.format = "BMFont";
  f.name = f.family = d.face;
  f.style = d.bold && d.italic ? "Bold Italic" : d.bold ? "Bold" : d.italic ? "Italic" : "Regular";
  f.ascent = static_cast<int>(d.base);
  // With a line height of 20 and a base of 16, four rows lie below the baseline.
  f.descent = static_cast<int>(d.line_height - d.base);
  // One colour index for each 8-bit colour, over every page.
  std::map<std::uint32_t, unsigned char> index_of;
  PixelBudget budget;
  for (const BmfontChar& c : d.chars) {
    const Picture& page = pages.at(static_cast<std::size_t>(c.page));
    const std::string what = "char " + std::to_string(c.id);
    // Must precede the pixel reads below, which index the page without a further check. The
    // descriptor's reader keeps positions and sizes non-negative, so only the right and bottom
    // edges need testing.
    if (c.x + c.width > static_cast<long>(page.width) || c.y + c.height > static_cast<long>(page.height))
      return *why = what + " lies outside its page", false;
    if (!budget.Take(c.width, c.height)) return *why = "the glyphs hold more pixels than a font for a screen has", false;
    FontGlyph g;
    if (c.id >= 0) g.chars.push_back(static_cast<char32_t>(c.id));
    g.left = static_cast<int>(c.xoffset);
    // The offset counts down from the top of the line, and the baseline lies base rows below that
    // top: base 16 and offset 3 give 13.
    g.top = static_cast<int>(d.base - c.yoffset);
    g.advance = static_cast<int>(c.xadvance);
    // A char without area, as a space may be, keeps an empty bitmap but still has its advance.
    if (c.width > 0 && c.height > 0) {
      g.width = static_cast<int>(c.width), g.height = static_cast<int>(c.height);
      g.pixels.assign(static_cast<std::size_t>(c.width * c.height), 0);
      for (long y = 0; y < c.height; ++y)
        for (long x = 0; x < c.width; ++x) {
          const unsigned v = page.pixels[static_cast<std::size_t>(c.y + y) * page.width + static_cast<std::size_t>(c.x + x)];
          // Palette index 0 is the page's background and stays blank in the glyph.
          if (v == 0) continue;
          const unsigned char* rgb = page.palette8 + 3 * v;
          // Keyed by colour rather than palette index, so the same colour on two pages with
          // different palettes shares one index. Red 255, 0, 0 becomes 0xFF0000.
          const std::uint32_t key = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
          auto it = index_of.find(key);
          if (it == index_of.end()) {
            // An index is one byte and 0 means blank, which leaves 1 to 255 for colours.
            if (index_of.size() == 255) return *why = "its glyphs have more than 255 colours", false;
            it = index_of.emplace(key, static_cast<unsigned char>(index_of.size() + 1)).first;
            // Appended in step with the new index, so colour n starts at byte 3 * (n - 1).
            f.colours.insert(f.colours.end(), rgb, rgb + 3);
          }
          g.pixels[static_cast<std::size_t>(y * c.width + x)] = it->second;
        }
    }
    f.glyphs.push_back(std::move(g));
  }
  *font = std::move(f);
  return true;
}

}  // namespace core
