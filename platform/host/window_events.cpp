/*
 * Turns each SDL event into at most one WindowEvent for the window host; what it does not handle
 * comes back as kNothing. A key press and the text it types are separate SDL events and both can
 * become kBytes, so swallow_text_ carries a note from one to the other. Events must therefore be
 * passed in the order SDL gives them.
 */
#include "platform/host/window_events.h"

#include "core/cp437.h"
#include "platform/host/sdl_keymap.h"

namespace host {

WindowEvent EventTranslator::translate(const SDL_Event& event) {
  WindowEvent out;
  switch (event.type) {
    case SDL_QUIT:
      out.kind = WindowEvent::kClose;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.kind = WindowEvent::kClose; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: out.kind = WindowEvent::kRedraw; break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      out.kind = WindowEvent::kPointer;
      out.x = event.motion.x;
      out.y = event.motion.y;
      break;
    case SDL_KEYDOWN:
      return key_down(event.key);
    case SDL_KEYUP:
      swallow_text_ = 0;
      break;
    case SDL_TEXTINPUT:
      return text(event.text.text);
    default:
      break;
  }
  return out;
}

WindowEvent EventTranslator::key_down(const SDL_KeyboardEvent& key) {
  swallow_text_ = 0;
  WindowEvent out;
  if (toggles_fullscreen(key.keysym)) {
    // Repeats of the held chord yield kNothing; otherwise the window would flip to and fro until
    // release.
    if (!key.repeat) out.kind = WindowEvent::kToggleFullscreen;
    return out;
  }
  out.bytes = console_bytes(key.keysym);
  if (out.bytes.empty()) return out;
  out.kind = WindowEvent::kBytes;
  // Some systems also send the letter of a Ctrl+letter as text.
  const int code = static_cast<unsigned char>(out.bytes[0]);
  // Ctrl+C gives byte 3, and 'a' + 3 - 1 remembers 'c'.
  if (out.bytes.size() == 1 && code >= 1 && code <= 26) swallow_text_ = static_cast<char>('a' + code - 1);
  return out;
}

WindowEvent EventTranslator::text(const char* utf8) {
  WindowEvent out;
  out.bytes = core::cp437::from_utf8(utf8);
  // After Ctrl+C, a lone "c", "C" or byte 3 is dropped; longer or different text passes.
  if (swallow_text_ && out.bytes.size() == 1 &&
      (out.bytes[0] == swallow_text_ || out.bytes[0] == swallow_text_ - 'a' + 'A' ||
       out.bytes[0] == swallow_text_ - 'a' + 1))
    out.bytes.clear();
  // Cleared even when nothing matched, so a letter typed later is not lost.
  swallow_text_ = 0;
  if (!out.bytes.empty()) out.kind = WindowEvent::kBytes;
  return out;
}

}  // namespace host
