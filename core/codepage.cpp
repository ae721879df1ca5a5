// Looking up the code pages by name and their characters by byte.
#include "core/codepage.h"

#include <strings.h>

#include "core/cp437.h"

namespace core::codepage {

// The chars stay all zero: ToUnicode knows this object by its address and never reads them, so a
// copy of it would give 0 for each byte.
const CodePage kCp437 = {"cp437", "IBM437", {}};

const CodePage* Find(const std::string& name) {
  if (strcasecmp(name.c_str(), kCp437.name) == 0) return &kCp437;
  for (std::size_t i = 0; i < kTableCount; ++i)
    if (strcasecmp(name.c_str(), kTables[i].name) == 0) return &kTables[i];
  return nullptr;
}

char32_t ToUnicode(const CodePage& page, std::uint8_t byte) {
  if (&page == &kCp437) return cp437::to_unicode(byte);
  return page.chars[byte];
}

// Code page 437 comes first, then the tables in their own order.
std::string Names() {
  std::string names = kCp437.name;
  for (std::size_t i = 0; i < kTableCount; ++i) names += std::string(", ") + kTables[i].name;
  return names;
}

}  // namespace core::codepage
