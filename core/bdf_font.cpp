/*
 * Reads the text of a BDF font into a BitmapFont in one forward pass. ReadBdf splits each line
 * into words and lets the first decide: header lines set font-wide defaults, property lines are
 * gathered in an X11Properties, and STARTCHAR starts an inner loop that takes lines up to ENDCHAR.
 * Glyphs wait beside their raw codes until the end, because the character set that turns codes
 * into Unicode comes from the complete properties. The font is built in a local and moved out only
 * on success, so a failed read leaves the caller's font untouched.
 */
#include "core/bdf_font.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "core/number.h"
#include "core/x11_font_properties.h"

namespace core {

namespace {

constexpr std::string_view kStart = "STARTFONT";

// The words are views into the caller's text and live no longer than it does. A run of blanks
// separates only once, so a blank line gives an empty vector.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t from = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > from) words.push_back(line.substr(from, at - from));
  }
  return words;
}

// Empty when the word is refused, so callers test the result before they dereference it.
std::optional<long> Num(std::string_view word, long lo = -65536, long hi = 65536) {
  return parse_number(word, lo, hi, NumberForm::kLooseDecimal);
}

// A property's value: a quoted string ("" inside is one quote) or a number.
void Property(std::string_view rest, X11Properties* props) {
  std::size_t at = 0;
  while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t')) ++at;
  const std::size_t name_end = rest.find_first_of(" \t", at);
  // A name with no blank after it has no value and is dropped.
  if (name_end == std::string_view::npos) return;
  const std::string name(rest.substr(at, name_end - at));
  std::string_view value = rest.substr(name_end);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (!value.empty() && value.front() == '"') {
    std::string s;
    // Starts past the opening quote: "a ""b"" c" becomes a "b" c. Text after the closing quote is
    // ignored, and a missing closing quote takes the rest of the line.
    for (std::size_t i = 1; i < value.size(); ++i) {
      if (value[i] == '"') {
        if (i + 1 < value.size() && value[i + 1] == '"') {
          s.push_back('"');
          ++i;
          continue;
        }
        break;
      }
      s.push_back(value[i]);
    }
    props->strings[name] = s;
  } else if (const std::optional<long> n = parse_number(value, INT32_MIN, INT32_MAX, NumberForm::kLooseDecimal)) {
    props->numbers[name] = *n;
  } else {
    // An unquoted value that does not parse as a 32-bit number is kept as text.
    props->strings[name] = std::string(value);
  }
}

// What follows the line's first word, without the blanks around it.
std::string Rest(std::string_view line, std::string_view key) {
  // The key must occur in the line. Callers pass the line's first word, so the first hit is that
  // word, with only blanks before it.
  std::string_view r = line.substr(line.find(key) + key.size());
  while (!r.empty() && (r.front() == ' ' || r.front() == '\t')) r.remove_prefix(1);
  while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.remove_suffix(1);
  return std::string(r);
}

// The digit's value, or -1 when the character is not a hex digit.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool IsBdf(const unsigned char* data, std::size_t size) {
  // The size is tested first so that memcmp does not read past a short input.
  return size >= kStart.size() && std::memcmp(data, kStart.data(), kStart.size()) == 0;
}

bool ReadBdf(const unsigned char* data, std::size_t size, BitmapFont* font, std::string* why) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!IsBdf(data, size)) return *why = "no STARTFONT line", false;
  BitmapFont f;
  f.format = "BDF";
  X11Properties props;
  std::string font_name;
  bool have_box = false, ended = false, have_chars = false;
  int box_h = 0, box_y = 0;
  long font_dwidth = 0;
  PixelBudget budget;
  std::vector<std::pair<FontGlyph, long>> glyphs;  // with their codes

  std::size_t at = 0, line_no = 0;
  // Both loops below draw their lines from here, so they share one position and one line count for
  // messages. A last line without a newline still counts: it ends at the text's size, and the next
  // call returns false. A carriage return before the newline is dropped.
  auto next_line = [&](std::string_view* line) {
    if (at >= text.size()) return false;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    *line = text.substr(at, end - at);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    at = end + 1;
    ++line_no;
    return true;
  };
  auto fail = [&](const std::string& what) {
    *why = "line " + std::to_string(line_no) + ": " + what;
    return false;
  };

  std::string_view line;
  bool in_props = false;
  while (!ended && next_line(&line)) {
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    const std::string_view key = w[0];
    // Must come before the keyword tests: property names are free, and one such as FONT_ASCENT
    // would otherwise fail as an unknown keyword.
    if (in_props) {
      if (key == "ENDPROPERTIES") in_props = false;
      else if (key != "COMMENT") Property(line, &props);
      continue;
    }
    // Known keywords whose values are not used here. They are listed because a keyword not handled
    // ends the read with an error.
    if (key == "COMMENT" || key == "STARTFONT" || key == "SIZE" || key == "CONTENTVERSION" || key == "METRICSSET" ||
        key == "SWIDTH" || key == "SWIDTH1" || key == "DWIDTH1" || key == "VVECTOR") {
      continue;
    } else if (key == "FONT") {
      font_name = Rest(line, key);
    } else if (key == "FONTBOUNDINGBOX") {
      if (w.size() < 5) return fail("FONTBOUNDINGBOX needs four numbers");
      // Only the height and the vertical offset are needed, as a fallback for ascent and descent.
      const auto h = Num(w[2], 0, kMaxFontGlyphSide), y = Num(w[4], -kMaxFontGlyphSide, kMaxFontGlyphSide);
      if (!h || !y) return fail("FONTBOUNDINGBOX out of range");
      box_h = static_cast<int>(*h), box_y = static_cast<int>(*y);
      have_box = true;
    } else if (key == "DWIDTH") {
      if (w.size() < 2 || !Num(w[1])) return fail("DWIDTH needs a number");
      // The advance for later glyphs that give no DWIDTH of their own.
      font_dwidth = *Num(w[1]);
    } else if (key == "STARTPROPERTIES") {
      in_props = true;
    } else if (key == "CHARS") {
      const auto n = w.size() >= 2 ? Num(w[1], 0, static_cast<long>(kMaxFontGlyphs)) : std::nullopt;
      if (!n) return fail("CHARS count out of range");
      have_chars = true;
      // The count only guides the reservation, capped at 4096 so that a huge claim costs little
      // memory. The limit on real glyphs is tested at each STARTCHAR.
      glyphs.reserve(static_cast<std::size_t>(*n) < 4096 ? static_cast<std::size_t>(*n) : 4096);
    } else if (key == "STARTCHAR") {
      if (!have_chars) return fail("STARTCHAR before CHARS");
      if (glyphs.size() >= kMaxFontGlyphs) return fail("more than " + std::to_string(kMaxFontGlyphs) + " glyphs");
      FontGlyph g;
      g.name = Rest(line, key);
      // A glyph without an ENCODING line keeps the code -1.
      long code = -1, dwidth = font_dwidth;
      bool have_bbx = false, done = false;
      long bw = 0, bh = 0, bx = 0, by = 0;
      const std::string glyph_what = "glyph '" + g.name + "'";
      // Lines that are not matched here, such as SWIDTH, are skipped rather than refused.
      while (!done && next_line(&line)) {
        const std::vector<std::string_view> v = Words(line);
        if (v.empty()) continue;
        if (v[0] == "ENCODING") {
          const auto c = v.size() >= 2 ? Num(v[1], -1, 0x7FFFFFFF) : std::nullopt;
          if (!c) return fail(glyph_what + ": ENCODING needs a number");
          code = *c;
        } else if (v[0] == "DWIDTH") {
          if (v.size() < 2 || !Num(v[1])) return fail(glyph_what + ": DWIDTH needs a number");
          dwidth = *Num(v[1]);
        } else if (v[0] == "BBX") {
          if (v.size() < 5) return fail(glyph_what + ": BBX needs four numbers");
          const auto a = Num(v[1], 0, kMaxFontGlyphSide), b = Num(v[2], 0, kMaxFontGlyphSide);
          const auto c = Num(v[3]), d = Num(v[4]);
          if (!a || !b || !c || !d) return fail(glyph_what + ": BBX out of range");
          bw = *a, bh = *b, bx = *c, by = *d;
          have_bbx = true;
        } else if (v[0] == "BITMAP") {
          if (!have_bbx) return fail(glyph_what + ": BITMAP before BBX");
          // Charged before the pixels are allocated. BBX has already held both sides to
          // 0..kMaxFontGlyphSide, so the product fits a long.
          if (!budget.Take(bw, bh)) return fail("the glyphs hold more pixels than a font for a screen has");
          g.width = static_cast<int>(bw), g.height = static_cast<int>(bh);
          g.pixels.assign(static_cast<std::size_t>(bw * bh), 0);
          for (long r = 0; r < bh; ++r) {
            if (!next_line(&line)) return fail(glyph_what + ": the file ends inside its bitmap");
            std::size_t i = 0;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            // Tested before the digits are decoded, since E is a hex digit: in a glyph up to four
            // pixels wide, an ENDCHAR line would otherwise pass for a row.
            if (line.substr(i).rfind("ENDCHAR", 0) == 0) return fail(glyph_what + ": fewer bitmap rows than its BBX");
            for (long c = 0; c < bw; ++c) {
              // Each digit holds four pixels, the leftmost in its high bit. With a width of 6, the
              // row A4 sets columns 0 and 2 from A (1010) and column 5 from 4 (0100). Digits
              // missing at the end of a row count as 0, and digits past the width are not looked
              // at.
              const std::size_t digit = i + static_cast<std::size_t>(c / 4);
              const int h = digit < line.size() ? Hex(line[digit]) : 0;
              if (h < 0) return fail(glyph_what + ": not a hex digit in its bitmap");
              if (h & (8 >> (c % 4))) g.pixels[static_cast<std::size_t>(r * bw + c)] = 1;
            }
          }
        } else if (v[0] == "ENDCHAR") {
          done = true;
        } else if (v[0] == "STARTCHAR" || v[0] == "ENDFONT") {
          return fail(glyph_what + ": no ENDCHAR");
        }
      }
      if (!done) return fail(glyph_what + ": the file ends inside it");
      if (!have_bbx) return fail(glyph_what + ": no BBX");
      if (dwidth < -kMaxFontGlyphSide || dwidth > kMaxFontGlyphSide) return fail(glyph_what + ": DWIDTH out of range");
      // A box with one side of zero, such as 0 by 7, has no pixels, so both sides become 0 to
      // agree with the empty vector.
      if (g.pixels.empty()) g.width = g.height = 0;
      g.left = static_cast<int>(bx);
      // BBX places the bottom row relative to the baseline, while top counts from the top row
      // down. A height of 16 with an offset of -4 gives 12.
      g.top = static_cast<int>(by + bh);
      g.advance = static_cast<int>(dwidth);
      glyphs.emplace_back(std::move(g), code);
    } else if (key == "ENDFONT") {
      ended = true;
    } else {
      return fail("unknown keyword " + std::string(key.substr(0, 40)));
    }
  }
  // Text after ENDFONT is not read, since the loop stops there.
  if (!ended) return *why = "no ENDFONT: the file is cut short", false;
  if (in_props) return *why = "no ENDPROPERTIES", false;

  ApplyProperties(props, font_name, &f);
  // The font's box stands in only where the property is absent, so this follows ApplyProperties. A
  // box 16 high with offset -4 gives ascent 12 and descent 4.
  if (!props.Number("FONT_ASCENT") && have_box) f.ascent = box_h + box_y;
  if (!props.Number("FONT_DESCENT") && have_box) f.descent = -box_y;
  const CharsetMap charset(props);
  f.glyphs.reserve(glyphs.size());
  for (auto& [g, code] : glyphs) {
    char32_t cp;
    // A glyph whose code has no Unicode counterpart is still kept, with an empty chars list.
    if (charset.ToUnicode(code, &cp)) g.chars.push_back(cp);
    f.glyphs.push_back(std::move(g));
  }
  *font = std::move(f);
  return true;
}

}  // namespace core
