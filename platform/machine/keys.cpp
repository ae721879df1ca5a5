/*
 * Both look-ups scan kNamedKeys from the front and return a pointer into that constant table.
 */
#include "platform/machine/keys.h"

#include <cstring>

namespace keys {

const NamedKey* find_named_key(const char* name) {
  for (const NamedKey& k : kNamedKeys)
    if (std::strcmp(k.name, name) == 0) return &k;
  return nullptr;
}

// The flag matters: 0x3B is F1 after kExtended, but a semicolon alone.
const NamedKey* find_key_for(bool extended, std::uint8_t code) {
  for (const NamedKey& k : kNamedKeys)
    if (k.extended == extended && k.code == code) return &k;
  return nullptr;
}

}  // namespace keys
