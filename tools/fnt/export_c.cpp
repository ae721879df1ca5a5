// A C header (valid C89 and later, and C++) holding the glyph set: a table
// of 256 glyphs by code with their sizes and pixels, and the palette.
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

std::string Identifier(const std::string& name) {
  std::string id;
  for (char c : name) id.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  if (id.empty() || id[0] == '_' || std::isdigit(static_cast<unsigned char>(id[0]))) id = "font_" + id;
  return id;
}

// Text inside a comment: nothing that ends it, no line breaks.
std::string InComment(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == '/' && !s.empty() && s.back() == '*') s += ' ';
    s.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  }
  return s;
}

// The opening comment's lines of the set's metadata, and of the slots whose
// characters are not their code page 437 codes'.
std::string Metadata(const Font& font) {
  std::string out;
  for (const core::TailTextInfo& t : core::kTailTexts) {
    const std::string& text = font.settings.text(t.which);
    if (text.empty()) continue;
    std::string label = t.label;
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    out += " * " + label + ": " + InComment(text) + "\n";
  }
  std::string chars;
  for (int c = 0; c < 256; ++c) {
    if (!font.settings.chars[static_cast<std::size_t>(c)]) continue;
    AppendF(&chars, "%s%d", chars.empty() ? "" : ", ", c);
    const std::vector<char32_t>& cps = *font.settings.chars[static_cast<std::size_t>(c)];
    if (cps.empty()) chars += " none";
    for (std::size_t i = 0; i < cps.size(); ++i) AppendF(&chars, "%sU+%04X", i ? "," : " ", static_cast<unsigned>(cps[i]));
  }
  if (!chars.empty()) out += " * Codes whose characters are not code page 437's: " + chars + "\n";
  return out.empty() ? out : out + " *\n";
}

// What a comment says about a code: the character itself when plain ASCII.
std::string Describe(int code) {
  char buf[32];
  if (code > 32 && code < 127 && code != '\\') std::snprintf(buf, sizeof buf, "%d '%c'", code, code);
  else std::snprintf(buf, sizeof buf, "%d", code);
  return buf;
}

// The decimal digits of each colour index: the pixels, most of the text,
// are copied rather than formatted one by one.
struct PixelTexts {
  char text[256][4];
  unsigned char size[256];
  PixelTexts() {
    for (int i = 0; i < 256; ++i) size[i] = static_cast<unsigned char>(std::snprintf(text[i], 4, "%d", i));
  }
};

// Appends one row of pixels as " N, N, ... N,".
void AppendRow(std::string* out, const std::uint8_t* pixels, int w) {
  static const PixelTexts texts;
  const std::size_t at = out->size();
  out->resize(at + 5 * static_cast<std::size_t>(w));  // " 255," at most
  char* p = out->data() + at;
  for (int col = 0; col < w; ++col) {
    const std::uint8_t v = pixels[col];
    *p++ = ' ';
    std::memcpy(p, texts.text[v], 3);  // shorter texts are followed by their terminator
    p += texts.size[v];
    *p++ = ',';
  }
  out->resize(static_cast<std::size_t>(p - out->data()));
}

}  // namespace

std::string ExportCHeader(const Font& font, const ExportOptions& o) {
  // The header holds the first set's 256 slots by code.
  const core::Sprite* fonts[256];
  for (int c = 0; c < 256; ++c) fonts[c] = font.glyphs[static_cast<std::size_t>(c)].record;
  const std::string id = Identifier(o.name);
  std::string guard;
  for (char c : id) guard.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  guard += "_H";

  std::string out;
  long total = 0;
  for (int c = 0; c < 256; ++c)
    if (IsGlyph(fonts[c])) total += static_cast<long>(Width(fonts[c])) * Height(fonts[c]);
  // Each pixel takes at most 5 characters; the rest is some 30 KB.
  out.reserve(static_cast<std::size_t>(total) * 5 + 64 * 1024);
  AppendF(&out,
         "/* %s: a glyph set, written by glyphster-fnt.\n"
         " *\n"
         "%s"
         " * %s_glyphs[c] is the glyph of code c (code page 437): its width and\n"
         " * height in pixels and its width * height colour indices, row by row\n"
         " * from the top, each row from left to right. Colour 0 is the background.\n"
         " * An empty slot has width 0 and no pixels.\n"
         " * %s_palette[i] is colour i as red, green and blue, 0 to 255.\n"
         " */\n"
         "#ifndef %s\n#define %s\n\n",
         id.c_str(), Metadata(font).c_str(), id.c_str(), id.c_str(), guard.c_str(), guard.c_str());
  AppendF(&out, "struct %s_glyph {\n  unsigned char width, height;\n  const unsigned char *pixels;\n};\n\n", id.c_str());

  // C has no empty arrays: a set of blanks only still gets one pixel.
  AppendF(&out, "static const unsigned char %s_pixels[%ld] = {\n", id.c_str(), total ? total : 1);
  if (total == 0) out += "  0\n";
  long offsets[256] = {};
  long at = 0;
  for (int c = 0; c < 256; ++c) {
    const core::Sprite* s = fonts[c];
    if (!IsGlyph(s)) continue;
    offsets[c] = at;
    const int w = Width(s), h = Height(s);
    if (h == 0) continue;
    AppendF(&out, "  /* %s: %d x %d */\n", Describe(c).c_str(), w, h);
    for (int r = 0; r < h; ++r) {
      out += " ";
      AppendRow(&out, Pixels(s) + static_cast<std::size_t>(r) * static_cast<std::size_t>(w), w);
      out += "\n";
    }
    at += static_cast<long>(w) * h;
  }
  out += "};\n\n";

  AppendF(&out, "static const struct %s_glyph %s_glyphs[256] = {\n", id.c_str(), id.c_str());
  for (int c = 0; c < 256; ++c) {
    const core::Sprite* s = fonts[c];
    if (!IsGlyph(s)) AppendF(&out, "  {0, 0, 0},\n");
    else if (Height(s) == 0) AppendF(&out, "  {%d, 0, 0}, /* %s */\n", Width(s), Describe(c).c_str());
    else
      AppendF(&out, "  {%d, %d, %s_pixels + %ld}, /* %s */\n", Width(s), Height(s), id.c_str(), offsets[c],
             Describe(c).c_str());
  }
  out += "};\n\n";

  AppendF(&out, "static const unsigned char %s_palette[256][3] = {\n", id.c_str());
  for (int i = 0; i < 256; ++i)
    AppendF(&out, "  {%u, %u, %u},%s", o.rgb[static_cast<std::size_t>(i * 3)], o.rgb[static_cast<std::size_t>(i * 3 + 1)], o.rgb[static_cast<std::size_t>(i * 3 + 2)],
           i % 4 == 3 ? "\n" : "");
  out += "};\n\n";
  AppendF(&out, "#endif /* %s */\n", guard.c_str());
  return out;
}

}  // namespace fnt
