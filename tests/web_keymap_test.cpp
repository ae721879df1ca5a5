// The page's key names (KeyboardEvent.key) as the console bytes of the one
// key table.
#include "platform/host/web_keymap.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine/keys.h"

namespace {

TEST(WebKeymap, PageKeyNamesGiveTheKeyTablesBytes) {
  const std::string ext(1, static_cast<char>(keys::kExtended));
  struct Case {
    const char* key;
    bool ctrl;
    std::string bytes;
  } cases[] = {
      {"F1", false, ext + char(keys::kF1)},          {"F10", false, ext + char(keys::kF10)},
      {"ArrowUp", false, ext + char(keys::kUp)},     {"ArrowLeft", false, ext + char(keys::kLeft)},
      {"PageDown", false, ext + char(keys::kPgDn)},  {"Delete", false, ext + char(keys::kDel)},
      {"Home", false, ext + char(keys::kHome)},      {"Escape", false, std::string(1, char(keys::kEsc))},
      {"Enter", false, std::string(1, char(keys::kEnter))}, {"Tab", false, std::string(1, char(keys::kTab))},
      {"Backspace", false, std::string(1, char(keys::kBackspace))},
      // Ctrl+A to Ctrl+Z as 1 to 26, either case.
      {"a", true, std::string(1, '\x01')},           {"W", true, std::string(1, '\x17')},
      // Characters are typed text, and keys the console lacks go to the
      // browser.
      {"a", false, ""}, {" ", false, ""}, {"F11", false, ""}, {"F12", false, ""},
      {"Shift", false, ""}, {"Dead", false, ""}, {"Unidentified", false, ""}, {"1", true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::console_bytes_for_page_key(c.key, c.ctrl), c.bytes) << c.key << (c.ctrl ? " with Ctrl" : "");
}

}  // namespace
