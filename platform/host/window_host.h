// The window host: the screen in an SDL2 window, real keyboard and mouse,
// retraces paced at 60 Hz.
#pragma once

#include <string>

#include "platform/machine/host.h"

namespace host {

struct WindowOptions {
  int scale = 3;            // integer zoom of the 320 x 240 screen
  bool fullscreen = false;  // start in fullscreen
  std::string record_path;  // when set, the session is written as a script
  std::string start_file;   // the file loaded at start-up, for the recording's replay line
};

// Opens the window; nullptr with *error when no window can be had.
machine::Host* open_window_host(const WindowOptions& options, std::string* error);

}  // namespace host
