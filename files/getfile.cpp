// The file-name prompt.
#include <cstring>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "editor/editor.h"
#include "files/files.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"

namespace {
constexpr int kMaxTyped = 8;
}

// Leaves the typed name, with ext added, in the shared filename for the caller to read.
void GetFile(const char* String, int Row, int Col, const char* ext) {
  std::int8_t index = 0;
  std::uint8_t ch = 0;
  // With index at 0, the first typed character overwrites this space.
  std::strcpy(filename, " ");
  while (ch != keys::kEnter) {
    x_bgprintf(Row, Col, VisiblePageOffs, 255, 0, "%s %s", String, filename);
    ch = machine::read_key();
    // Paints the old text out in colour 0 before filename changes; done later, a backspace would
    // leave the deleted character showing.
    x_bgprintf(Row, Col, VisiblePageOffs, 0, 0, "%s %s", String, filename);
    // A ninth character is ignored, as index is then 8.
    if (ch != keys::kBackspace && ch != keys::kEnter && index < kMaxTyped) {
      filename[index] = static_cast<char>(ch);
      filename[index + 1] = 0;
      ++index;
    } else if (ch == keys::kBackspace && index > 0) {
      --index;
      filename[index] = 0;
    }
  }
  // Eight typed characters and a four-character extension fill the buffer.
  std::strncat(filename, ext, kFileNameBytes - 1 - std::strlen(filename));
}
