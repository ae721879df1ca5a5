// The page's key names (KeyboardEvent.key) as console bytes, through the
// key table that scripts and recordings name keys by.
#pragma once

#include <string>

namespace host {

// The bytes a key without a character sends ("F1", "ArrowUp", "Escape"),
// with Ctrl held for Ctrl+A to Ctrl+Z as 1 to 26; empty for a key the
// console does not have (the page then leaves it to the browser).
std::string console_bytes_for_page_key(const std::string& key, bool ctrl);

}  // namespace host
