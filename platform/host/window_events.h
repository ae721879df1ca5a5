// The window's events as the program's events: what SDL reports, turned
// into the few things the window host acts on.
#pragma once

#include <SDL_events.h>

#include <string>

namespace host {

struct WindowEvent {
  enum Kind {
    kNothing,           // nothing the program needs
    kClose,             // the person closed the window
    kRedraw,            // size, place or contents of the window changed
    kPointer,           // the pointer is at window position (x, y)
    kBytes,             // key bytes for the console keyboard
    kToggleFullscreen,  // Alt+Enter
  };
  Kind kind = kNothing;
  int x = 0, y = 0;
  std::string bytes;
};

class EventTranslator {
 public:
  WindowEvent translate(const SDL_Event& event);

 private:
  WindowEvent key_down(const SDL_KeyboardEvent& key);
  WindowEvent text(const char* utf8);

  char swallow_text_ = 0;  // the letter of a Ctrl+letter just delivered
};

}  // namespace host
