// What BDF and PCF fonts share: X11's font properties (names, ascent and
// descent, the character set) and the mapping of a character set's codes to
// Unicode.
#pragma once

#include <map>
#include <string>

#include "core/bitmap_font.h"
#include "core/codepage.h"

namespace core {

struct X11Properties {
  std::map<std::string, std::string> strings;
  std::map<std::string, long> numbers;
  const std::string* String(const char* key) const;
  const long* Number(const char* key) const;
};

// The font's names from FONT, FAMILY_NAME, WEIGHT_NAME and SLANT,
// FONT_VERSION, COPYRIGHT and NOTICE, and its ascent and descent from
// FONT_ASCENT and FONT_DESCENT when it gives them.
void ApplyProperties(const X11Properties& props, const std::string& font_name, BitmapFont* font);

// Codes of a font's character set (CHARSET_REGISTRY and CHARSET_ENCODING)
// as Unicode code points: ISO10646 is Unicode itself, ISO8859-1 its first
// 256 code points, any other set the C library's converter knows (ISO8859-2,
// KOI8-R, ...) through it; a set none knows maps no code. The browser build
// has glibc's converters only as core/codepage's 8-bit tables, made from
// them: it maps the sets those hold, one byte a code.
class CharsetMap {
 public:
  explicit CharsetMap(const X11Properties& props);
  ~CharsetMap();
  CharsetMap(const CharsetMap&) = delete;
  CharsetMap& operator=(const CharsetMap&) = delete;
  // The code point of `code`, or false when the set has none for it.
  bool ToUnicode(long code, char32_t* cp) const;

 private:
  enum class Kind { kUnicode, kLatin1, kConverter, kTable, kNone } kind_ = Kind::kNone;
#if !defined(__EMSCRIPTEN__)
  void* converter_ = nullptr;  // an iconv_t
#endif
  const codepage::CodePage* table_ = nullptr;
};

}  // namespace core
