// The web specimen: a page showing every glyph at 1, 2, 3 and 4 times the
// native size from the font as WOFF2 beside it (with colour layers when the
// set uses more than one ink colour), an editable sample line, and the CSS
// to copy.
#include <cctype>
#include <cstdio>

#include "core/cp437.h"
#include "core/escape.h"
#include "tools/fnt/fnt.h"
#include "tools/fnt/opentype.h"

namespace fnt {

namespace {

std::string Hex(const unsigned char* rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return buf;
}

// A link when the address is a web page's, else the text alone: the page
// never links a script or a local file given as a URL.
std::string Link(const std::string& text, const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return core::html_text(text.empty() ? url : text);
  return "<a href=\"" + core::html_attribute(url) + "\">" + core::html_text(text.empty() ? url : text) + "</a>";
}

// The set's publishing metadata as a paragraph each, escaped.
std::string About(const core::FontTail& m) {
  using core::TailText;
  std::string out;
  auto line = [&out](const char* what, const std::string& html) {
    if (!html.empty()) out += "<p class=\"about\">" + std::string(what) + html + "</p>\n";
  };
  line("", core::html_text(m.text(TailText::kDescription)));
  if (!m.text(TailText::kVersion).empty()) line("Version ", core::html_text(m.text(TailText::kVersion)));
  if (!m.text(TailText::kDesigner).empty() || !m.text(TailText::kDesignerUrl).empty())
    line("Designed by ", Link(m.text(TailText::kDesigner), m.text(TailText::kDesignerUrl)));
  line("", core::html_text(m.text(TailText::kCopyright)));
  if (!m.text(TailText::kLicence).empty() || !m.text(TailText::kLicenceUrl).empty())
    line("Licence: ", Link(m.text(TailText::kLicence), m.text(TailText::kLicenceUrl)));
  return out;
}

std::string Entity(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "&#x%X;", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

std::string WebFontFileName(const std::string& name) {
  std::string file;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    file.push_back(u < 0x80 && (std::isalnum(u) || c == '-' || c == '_' || c == '.') ? c : '_');
  }
  if (file.empty() || file[0] == '.') file = "font" + file;
  // The font's name may be long; its file's name fits the folder.
  return DerivedFileName(file, ".woff2");
}

WebSpecimen ExportWeb(const Font& font, const ExportOptions& o) {
  ExportOptions font_options = o;
  font_options.colour = UsesSeveralColours(font);
  WebSpecimen out;
  out.font_file = WebFontFileName(o.name);
  out.woff2 = ExportWoff2(font, font_options);
  const OtFont f = PlanFont(font, o, false);

  // The first ink colour draws a font of one colour; colour 0 is the page.
  int ink = 0;
  for (const Glyph& g : font.glyphs) {
    if (ink || !IsGlyph(g.record) || g.chars.empty()) continue;
    for (int i = 0; i < Width(g.record) * Height(g.record) && !ink; ++i) ink = Pixels(g.record)[i];
  }
  const std::string background = Hex(&o.rgb[0]), foreground = Hex(&o.rgb[static_cast<std::size_t>(ink) * 3]);
  // The name is the user's text: escaped for each place it is written,
  // a CSS string inside <style> (where "<" would end the element) and HTML
  // text.
  const std::string family = core::css_string(o.name);

  std::string chars, sample;
  for (const auto& [cp, gid] : f.cmap) {
    chars += "<span>" + Entity(cp) + "</span>";
    if (cp != ' ' && sample.size() < 40 * 8) sample += Entity(cp);
  }
  // The set's own sample text, when it has one.
  const core::FontTail& meta = font.settings;
  if (!meta.text(core::TailText::kSample).empty()) sample = core::html_text(meta.text(core::TailText::kSample));

  std::string face = "@font-face {\n  font-family: \"" + family + "\";\n  src: url(\"" + out.font_file +
                     "\") format(\"woff2\");\n}\n";
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  h += "<title>" + core::html_text(o.name) + "</title>\n<style>\n" + face;
  AppendF(&h,
          "html, body { margin: 0; background: %s; color: %s; }\n"
          "body { padding: 16px; font: 14px/1.4 sans-serif; }\n"
          "h1, h2, p, pre { color: #888; font-weight: normal; margin: 8px 0; }\n"
          "h1 { font-size: 20px; } h2 { font-size: 14px; }\n"
          ".glyphs, .sample { font-family: \"%s\"; }\n"
          ".glyphs { display: flex; flex-wrap: wrap; gap: 8px; margin-bottom: 16px; }\n"
          ".glyphs span { display: block; }\n"
          ".sample { outline: 1px dotted #888; padding: 4px; }\n"
          "pre { font: 13px monospace; }\n",
          background.c_str(), foreground.c_str(), family.c_str());
  for (int k = 1; k <= 4; ++k)
    AppendF(&h, ".x%d { font-size: %dpx; line-height: %dpx; }\n", k, k * f.ppem, k * f.ppem);
  h += "</style>\n</head>\n<body>\n";
  h += "<h1>" + core::html_text(o.name) + "</h1>\n";
  h += About(meta);
  AppendF(&h,
          "<p>The native size is %d px: one font pixel is one screen pixel. Whole multiples of it (%d, %d, %d "
          "px...) stay crisp; other sizes blur.</p>\n",
          f.ppem, 2 * f.ppem, 3 * f.ppem, 4 * f.ppem);
  for (int k = 1; k <= 4; ++k) {
    AppendF(&h, "<h2>%dx: font-size %d px</h2>\n", k, k * f.ppem);
    AppendF(&h, "<div class=\"glyphs x%d\" id=\"x%d\">%s</div>\n", k, k, chars.c_str());
  }
  h += "<h2>Sample (type to change it)</h2>\n";
  h += "<div class=\"sample x2\" contenteditable=\"true\" spellcheck=\"false\">" + sample + "</div>\n";
  h += "<h2>CSS</h2>\n<pre>" + core::html_text(face);
  AppendF(&h, "\n.pixel-text {\n  font-family: \"%s\";\n  font-size: %dpx; /* or %d, %d, %d ... */\n  line-height: %dpx;\n",
          core::html_text(family).c_str(), f.ppem, 2 * f.ppem, 3 * f.ppem, 4 * f.ppem, f.ppem);
  if (!font_options.colour) AppendF(&h, "  color: %s;\n", foreground.c_str());
  h += "}\n</pre>\n</body>\n</html>\n";
  out.html = h;
  return out;
}

}  // namespace fnt
