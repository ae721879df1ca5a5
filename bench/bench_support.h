// The display as the editor's start-up leaves it, for benchmarks.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "platform/machine/host.h"

namespace bench_support {

// The order counts: x_set_mode resets the split and the pages, and x_set_splitscreen does nothing
// once x_set_doublebuffer has run.
inline void SetUpScreen() {
  machine::set_host(nullptr);
  x_set_mode(1, 320);
  x_set_splitscreen(ScrnPhysicalHeight - 38);
  x_set_doublebuffer(240);
  x_text_init();
  // Static because x_register_userfont keeps a pointer into it; a local string would leave the
  // font dangling after the return.
  static std::string image = [] {
    std::ifstream in(GLYPHSTER_UI_FONT_PATH, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    bytes.resize(4100);
    return bytes;
  }();
  x_register_userfont(reinterpret_cast<const unsigned char*>(image.data()));
  x_set_font(USER_FONT);
  x_set_rgb(255, 255, 255, 255);
}

}  // namespace bench_support
