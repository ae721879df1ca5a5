// The window's keys as the console keyboard sends them: keys without a
// character as the extended prefix and a scan code, keys with a control code
// as that byte. Keys that type characters come as text input instead.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string>

namespace host {

// A key the tables name: by its key code, or (keypad keys, whose meaning
// depends on Num Lock) by its place on the keyboard.
struct SdlKey {
  SDL_Keycode sym;
  SDL_Scancode place;
  std::uint8_t code;
};

// Keys sent as the extended prefix and `code`, a scan code. The keypad's
// cursor keys count only while Num Lock is off.
extern const SdlKey kExtendedKeys[];
extern const std::size_t kExtendedKeyCount;
// Keys sent as the one byte `code`.
extern const SdlKey kControlKeys[];
extern const std::size_t kControlKeyCount;

// The bytes a key pressed with the modifiers `mod` sends, or "" for none.
// Ctrl with a letter sends its control code (1 to 26), unless Alt or AltGr
// is held too, which types characters on some keyboards.
std::string console_bytes(const SDL_Keysym& key);

// Alt+Enter switches between the window and fullscreen.
bool toggles_fullscreen(const SDL_Keysym& key);

}  // namespace host
