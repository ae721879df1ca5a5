// The UI font reader: any image the checks accept must draw every code
// without touching memory outside the image or video memory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool screen = [] {
    x_set_mode(1, 320);
    x_set_splitscreen(ScrnPhysicalHeight - 38);
    x_set_doublebuffer(240);
    return true;
  }();
  (void)screen;
  // The image is exactly the size the program holds; a short file leaves zeros.
  std::vector<unsigned char> image(kUiFontBytes, 0);
  std::memcpy(image.data(), data, size < image.size() ? size : image.size());
  if (CheckUiFont(image.data(), size < image.size() ? size : image.size())) return 0;
  x_text_init();
  x_register_userfont(image.data());
  x_set_font(USER_FONT);
  for (int c = 0; c < 256; ++c) x_char_put(static_cast<unsigned char>(c), 310, 230, VisiblePageOffs, c);
  x_bgprintf(5, 23, SplitScrnOffs, 255, 0, "PCX file %s loaded", "abcdefgh.pcx");
  return 0;
}
