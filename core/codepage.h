// The 8-bit code pages a set can be numbered by: each byte's Unicode
// character. Code page 437 is the format's own numbering (core/cp437.h);
// the others come from glibc's iconv (core/codepage_tables.sh).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace core::codepage {

struct CodePage {
  const char* name;         // as --codepage takes it: "cp1251", "iso8859-2", "koi8-r"
  const char* iconv;        // glibc's name for it
  std::uint16_t chars[256];  // each byte's character; 0 for none (undefined, a control code)
};

// The code page called `name` (any case), or null. "cp437" is the
// format's own numbering and has no table: it gives kCp437.
const CodePage* Find(const std::string& name);
extern const CodePage kCp437;
// The character of `byte`, or 0 for none. For code page 437 as the
// format has it: the control pictures of bytes 1 to 31 and 127 included.
char32_t ToUnicode(const CodePage& page, std::uint8_t byte);
// Every name, "cp437, cp850, ..., macintosh".
std::string Names();

// The generated tables, code page 437 not among them.
extern const CodePage kTables[];
extern const std::size_t kTableCount;

}  // namespace core::codepage
