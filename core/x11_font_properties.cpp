/*
 * Turns the X11 properties a font carries into the names and metrics of a BitmapFont, and its
 * character codes into Unicode. A lookup gives null for an absent property, which lets most font
 * fields keep the value they had. A CharsetMap settles on one kind of mapping in its constructor,
 * and ToUnicode follows that choice for each code. The native build holds an open iconv converter
 * for the map's lifetime, where the browser build points at a fixed table.
 */
#include "core/x11_font_properties.h"

#if !defined(__EMSCRIPTEN__)
#include <iconv.h>
#endif
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <new>

namespace core {

// The pointer leads into the map itself, so it holds only while that entry exists.
const std::string* X11Properties::String(const char* key) const {
  const auto it = strings.find(key);
  return it == strings.end() ? nullptr : &it->second;
}

const long* X11Properties::Number(const char* key) const {
  const auto it = numbers.find(key);
  return it == numbers.end() ? nullptr : &it->second;
}

namespace {

std::string Upper(std::string s) {
  // toupper is undefined for a negative value other than EOF, so bytes from 0x80 up go through
  // unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A weight and slant as a style name: "Bold Italic", "Regular".
std::string StyleOf(const X11Properties& p) {
  std::string style;
  // Medium and regular weights add no word: "Medium" with slant "I" gives "Italic", "Bold" with
  // "O" gives "Bold Oblique", and "Medium" with "R" ends as "Regular".
  if (const std::string* w = p.String("WEIGHT_NAME"); w && !w->empty() && Upper(*w) != "MEDIUM" && Upper(*w) != "REGULAR")
    style = *w;
  if (const std::string* s = p.String("SLANT")) {
    const std::string u = Upper(*s);
    const char* slant = u == "I" ? "Italic" : u == "O" ? "Oblique" : u == "RI" || u == "RO" ? "Reverse Oblique" : nullptr;
    if (slant) style += (style.empty() ? "" : " ") + std::string(slant);
  }
  return style.empty() ? "Regular" : style;
}

}  // namespace

// The name and style are overwritten on every call; the other fields change only when their
// property is present.
void ApplyProperties(const X11Properties& props, const std::string& font_name, BitmapFont* font) {
  font->name = font_name;
  if (const std::string* f = props.String("FAMILY_NAME")) font->family = *f;
  font->style = StyleOf(props);
  if (const std::string* v = props.String("FONT_VERSION")) font->version = *v;
  if (const std::string* c = props.String("COPYRIGHT")) font->copyright = *c;
  if (const std::string* n = props.String("NOTICE")) font->licence = *n;
  // The range is checked on the long, before the cast to int could change the value; a number
  // outside it leaves the ascent as it was.
  if (const long* a = props.Number("FONT_ASCENT"); a && *a >= -kMaxFontGlyphSide && *a <= kMaxFontGlyphSide)
    font->ascent = static_cast<int>(*a);
  if (const long* d = props.Number("FONT_DESCENT"); d && *d >= -kMaxFontGlyphSide && *d <= kMaxFontGlyphSide)
    font->descent = static_cast<int>(*d);
}

CharsetMap::CharsetMap(const X11Properties& props) {
  const std::string* reg = props.String("CHARSET_REGISTRY");
  const std::string* enc = props.String("CHARSET_ENCODING");
  // The kind stays kNone here, so ToUnicode refuses every code.
  if (!reg) return;
  const std::string r = Upper(*reg), e = enc ? Upper(*enc) : "";
  if (r == "ISO10646") {
    kind_ = Kind::kUnicode;
  } else if (r == "ISO8859" && e == "1") {
    kind_ = Kind::kLatin1;
  } else {
    // ISO8859-2 is "ISO-8859-2" to the converter; KOI8-R and the like are
    // named alike in both.
    std::string name = r == "ISO8859" ? "ISO-8859-" + e : e.empty() ? r : r + "-" + e;
#if defined(__EMSCRIPTEN__)
    // The tables hold what glibc's converter gives for their bytes.
    for (std::size_t i = 0; i < codepage::kTableCount; ++i)
      if (strcasecmp(name.c_str(), codepage::kTables[i].iconv) == 0) {
        table_ = &codepage::kTables[i];
        kind_ = Kind::kTable;
      }
#else
    // Naming the byte order keeps a byte order mark out of the output and lets ToUnicode assemble
    // the four bytes alike on any host.
    const iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    // Memory running out ends the program as a failed operator new does.
    if (cd == reinterpret_cast<iconv_t>(-1) && errno == ENOMEM) {
      // The handler is called once and the open is not tried again: if the handler returns,
      // bad_alloc follows.
      if (const std::new_handler h = std::get_new_handler()) h();
      throw std::bad_alloc();
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      converter_ = cd;
      kind_ = Kind::kConverter;
    }
#endif
  }
}

CharsetMap::~CharsetMap() {
#if !defined(__EMSCRIPTEN__)
  // Copying is deleted, so no second object can close the same converter.
  if (converter_) iconv_close(static_cast<iconv_t>(converter_));
#endif
}

// *cp is written only when the result is true.
bool CharsetMap::ToUnicode(long code, char32_t* cp) const {
  if (code < 0) return false;
  switch (kind_) {
    case Kind::kUnicode:
      if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
      *cp = static_cast<char32_t>(code);
      return true;
    case Kind::kLatin1:
      if (code > 0xFF) return false;
      *cp = static_cast<char32_t>(code);
      return true;
    case Kind::kTable: {
      // As glibc's converter: a table's 0 is a control code, C0 and DEL
      // in every set and C1 in ISO-8859's, each itself, or else no
      // character.
      if (code > 0xFF) return false;
      const std::uint16_t c = table_->chars[code];
      // Where the table holds 0 for 0x85, an ISO-8859 set gives U+0085 and any other set refuses
      // the code.
      const bool c1 = code >= 0x80 && code < 0xA0 && strncasecmp(table_->iconv, "ISO-8859-", 9) == 0;
      if (c == 0 && !(code < 0x20 || code == 0x7F || c1)) return false;
      *cp = c ? c : static_cast<char32_t>(code);
      return true;
    }
    case Kind::kConverter: {
#if defined(__EMSCRIPTEN__)
      return false;
#else
      // One byte, or two for a two-byte set, most significant first.
      if (code > 0xFFFF) return false;
      char in[2];
      std::size_t in_left = 0;
      // Code 0x3021 goes in as the bytes 0x30 0x21, code 0x41 as the single byte 0x41.
      if (code > 0xFF) in[in_left++] = static_cast<char>(code >> 8);
      in[in_left++] = static_cast<char>(code & 0xFF);
      unsigned char out[8];
      char* ip = in;
      char* op = reinterpret_cast<char*>(out);
      std::size_t out_left = sizeof out;
      // Puts the converter back in its initial state, so that nothing left by an earlier code
      // affects this one. The method is const, yet it changes this shared state, so two threads
      // must not use one map at once.
      iconv(static_cast<iconv_t>(converter_), nullptr, nullptr, nullptr, nullptr);
      // Exactly one code point must come out: it fills four of the eight bytes. No output leaves 8
      // and two code points leave 0, and both are refused.
      if (iconv(static_cast<iconv_t>(converter_), &ip, &in_left, &op, &out_left) == static_cast<std::size_t>(-1) ||
          in_left != 0 || out_left != 4)
        return false;
      *cp = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
      return true;
#endif
    }
    case Kind::kNone:
      break;
  }
  return false;
}

}  // namespace core
