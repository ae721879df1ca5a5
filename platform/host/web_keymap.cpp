#include "platform/host/web_keymap.h"

#include "platform/machine/keys.h"

namespace host {

namespace {
// Where the page's name differs from the key table's.
struct Alias {
  const char* page;
  const char* table;
};
constexpr Alias kAliases[] = {
    {"ArrowUp", "Up"},     {"ArrowDown", "Down"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
    {"PageUp", "PgUp"},    {"PageDown", "PgDn"},  {"Insert", "Ins"},     {"Delete", "Del"},
    {"Escape", "Esc"},
};
}  // namespace

std::string console_bytes_for_page_key(const std::string& key, bool ctrl) {
  if (ctrl && key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')))
    return std::string(1, static_cast<char>((key[0] | 0x20) - 'a' + 1));
  std::string name = key;
  for (const Alias& a : kAliases)
    if (key == a.page) name = a.table;
  // A character key is typed text, not a key of the table ("Space" is
  // the table's name for the blank, which the page sends as " ").
  if (name.size() <= 1) return "";
  const keys::NamedKey* k = keys::find_named_key(name.c_str());
  if (!k) return "";
  if (k->extended) return std::string{static_cast<char>(keys::kExtended), static_cast<char>(k->code)};
  return std::string(1, static_cast<char>(k->code));
}

}  // namespace host
