/*
 * Turns an SDL key press into the bytes the console gets. console_bytes tries the extended table,
 * then the control table, then Ctrl with a letter, and the first match wins. Both tables are
 * searched by the same find, which matches a row by key code or by keyboard place.
 */
#include "platform/host/sdl_keymap.h"

#include "platform/machine/keys.h"

namespace host {

// Each row sets either sym or place and leaves the other UNKNOWN; find relies on sym being
// SDLK_UNKNOWN to compare places.
const SdlKey kExtendedKeys[] = {
    {SDLK_F1, SDL_SCANCODE_UNKNOWN, keys::kF1},
    {SDLK_F2, SDL_SCANCODE_UNKNOWN, keys::kF2},
    {SDLK_F3, SDL_SCANCODE_UNKNOWN, keys::kF3},
    {SDLK_F4, SDL_SCANCODE_UNKNOWN, keys::kF4},
    {SDLK_F5, SDL_SCANCODE_UNKNOWN, keys::kF5},
    {SDLK_F6, SDL_SCANCODE_UNKNOWN, keys::kF6},
    {SDLK_F7, SDL_SCANCODE_UNKNOWN, keys::kF7},
    {SDLK_F8, SDL_SCANCODE_UNKNOWN, keys::kF8},
    {SDLK_F9, SDL_SCANCODE_UNKNOWN, keys::kF9},
    {SDLK_F10, SDL_SCANCODE_UNKNOWN, keys::kF10},
    {SDLK_UP, SDL_SCANCODE_UNKNOWN, keys::kUp},
    {SDLK_DOWN, SDL_SCANCODE_UNKNOWN, keys::kDown},
    {SDLK_LEFT, SDL_SCANCODE_UNKNOWN, keys::kLeft},
    {SDLK_RIGHT, SDL_SCANCODE_UNKNOWN, keys::kRight},
    {SDLK_HOME, SDL_SCANCODE_UNKNOWN, keys::kHome},
    {SDLK_END, SDL_SCANCODE_UNKNOWN, keys::kEnd},
    {SDLK_PAGEUP, SDL_SCANCODE_UNKNOWN, keys::kPgUp},
    {SDLK_PAGEDOWN, SDL_SCANCODE_UNKNOWN, keys::kPgDn},
    {SDLK_INSERT, SDL_SCANCODE_UNKNOWN, keys::kIns},
    {SDLK_DELETE, SDL_SCANCODE_UNKNOWN, keys::kDel},
    // The keypad, with Num Lock off.
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_8, keys::kUp},
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_2, keys::kDown},
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_4, keys::kLeft},
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_6, keys::kRight},
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_7, keys::kHome},
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_1, keys::kEnd},
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_9, keys::kPgUp},
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_3, keys::kPgDn},
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_0, keys::kIns},
    {SDLK_UNKNOWN, SDL_SCANCODE_KP_PERIOD, keys::kDel},
};
// Counted here because the header declares the array without a size, so sizeof cannot be used on
// it elsewhere.
const std::size_t kExtendedKeyCount = sizeof kExtendedKeys / sizeof kExtendedKeys[0];

const SdlKey kControlKeys[] = {
    {SDLK_ESCAPE, SDL_SCANCODE_UNKNOWN, keys::kEsc},
    {SDLK_RETURN, SDL_SCANCODE_UNKNOWN, keys::kEnter},
    {SDLK_KP_ENTER, SDL_SCANCODE_UNKNOWN, keys::kEnter},
    {SDLK_BACKSPACE, SDL_SCANCODE_UNKNOWN, keys::kBackspace},
    {SDLK_TAB, SDL_SCANCODE_UNKNOWN, keys::kTab},
};
const std::size_t kControlKeyCount = sizeof kControlKeys / sizeof kControlKeys[0];

namespace {
// The table's entry for a key, or nullptr.
const SdlKey* find(const SdlKey* table, std::size_t count, const SDL_Keysym& key) {
  for (std::size_t i = 0; i < count; ++i) {
    const SdlKey& k = table[i];
    // The && belongs to the place branch alone, so Num Lock has no effect on rows with a sym. With
    // it on, keypad 8 matches no row here.
    if (k.sym != SDLK_UNKNOWN ? k.sym == key.sym : k.place == key.scancode && !(key.mod & KMOD_NUM)) return &k;
  }
  return nullptr;
}
}  // namespace

std::string console_bytes(const SDL_Keysym& key) {
  if (const SdlKey* k = find(kExtendedKeys, kExtendedKeyCount, key))
    return std::string{static_cast<char>(keys::kExtended), static_cast<char>(k->code)};
  if (const SdlKey* k = find(kControlKeys, kControlKeyCount, key)) return std::string(1, static_cast<char>(k->code));
  // Ctrl+C gives 'c' - 'a' + 1 = 3. Shift and the lock keys are not tested, so they change
  // nothing.
  if ((key.mod & KMOD_CTRL) && !(key.mod & (KMOD_ALT | KMOD_MODE)) && key.sym >= SDLK_a && key.sym <= SDLK_z)
    return std::string(1, static_cast<char>(key.sym - SDLK_a + 1));
  return "";
}

bool toggles_fullscreen(const SDL_Keysym& key) {
  // console_bytes ignores Alt for these two keys and still returns kEnter, so a caller that wants
  // Alt+Enter kept from the console must ask here first.
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT);
}

}  // namespace host
