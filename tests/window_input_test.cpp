// The window's keys, events and frame clock, from SDL's key values and
// events made by hand: no display needed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host/frame_clock.h"
#include "platform/host/sdl_keymap.h"
#include "platform/host/window_events.h"
#include "platform/machine/keys.h"

namespace {

using host::WindowEvent;

// Zeroing the struct first leaves unset fields at 0. Only the keypad digit and period cases pass a
// place; every other key must be told by sym and mod alone.
SDL_Keysym Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym k{};
  k.sym = sym;
  k.mod = mod;
  k.scancode = place;
  return k;
}

// Built from a character list because a plain literal would end at its leading zero byte.
// Ext(0x3b) is two bytes long: 0, then the scan code.
std::string Ext(char scan) { return std::string{'\0', scan}; }

TEST(SdlKeymap, KeysSendWhatTheConsoleKeyboardWould) {
  const struct {
    const char* what;
    SDL_Keysym key;
    // Compared whole, zero bytes included. A Ctrl letter is its place in the alphabet: z is the
    // 26th, so Ctrl+Z expects 0x1a.
    std::string bytes;
  } cases[] = {
      {"F1", Key(SDLK_F1), Ext(0x3b)},
      {"F10", Key(SDLK_F10), Ext(0x44)},
      {"F11 sends nothing", Key(SDLK_F11), ""},
      {"Up", Key(SDLK_UP), Ext(0x48)},
      {"PageDown", Key(SDLK_PAGEDOWN), Ext(0x51)},
      {"Delete", Key(SDLK_DELETE), Ext(0x53)},
      {"keypad 8, Num Lock off", Key(SDLK_KP_8, KMOD_NONE, SDL_SCANCODE_KP_8), Ext(0x48)},
      {"keypad period, Num Lock off", Key(SDLK_KP_PERIOD, KMOD_NONE, SDL_SCANCODE_KP_PERIOD), Ext(0x53)},
      {"keypad 8, Num Lock on: a digit, as text", Key(SDLK_KP_8, KMOD_NUM, SDL_SCANCODE_KP_8), ""},
      {"Esc", Key(SDLK_ESCAPE), "\x1b"},
      {"Enter", Key(SDLK_RETURN), "\r"},
      {"keypad Enter", Key(SDLK_KP_ENTER, KMOD_NUM), "\r"},
      {"Backspace", Key(SDLK_BACKSPACE), "\b"},
      {"Tab", Key(SDLK_TAB), "\t"},
      {"Ctrl+A", Key(SDLK_a, KMOD_LCTRL), "\x01"},
      {"Ctrl+Z", Key(SDLK_z, KMOD_RCTRL), "\x1a"},
      {"Ctrl+Alt+Q is AltGr: a character, as text", Key(SDLK_q, KMOD_LCTRL | KMOD_LALT), ""},
      {"AltGr+Ctrl+E", Key(SDLK_e, KMOD_LCTRL | KMOD_MODE), ""},
      {"Ctrl+1", Key(SDLK_1, KMOD_LCTRL), ""},
      {"a letter: text", Key(SDLK_a), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host::console_bytes(c.key), c.bytes) << c.what;
  EXPECT_TRUE(host::toggles_fullscreen(Key(SDLK_RETURN, KMOD_LALT)));
  EXPECT_TRUE(host::toggles_fullscreen(Key(SDLK_KP_ENTER, KMOD_RALT)));
  // Without Alt, Enter has to stay a key for the program: the table above expects "\r" from it.
  EXPECT_FALSE(host::toggles_fullscreen(Key(SDLK_RETURN)));
}

TEST(SdlKeymap, EveryScanCodeTheTablesSendHasAScriptName) {
  // What the window sends, a recording must be able to name.
  for (std::size_t i = 0; i < host::kExtendedKeyCount; ++i)
    EXPECT_NE(keys::find_key_for(true, host::kExtendedKeys[i].code), nullptr) << i;
  // The flag has to match the table being walked: true for the two-byte extended keys, false for
  // the single control bytes.
  for (std::size_t i = 0; i < host::kControlKeyCount; ++i)
    EXPECT_NE(keys::find_key_for(false, host::kControlKeys[i].code), nullptr) << i;
}

SDL_Event KeyDown(SDL_Keysym key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym = key;
  e.key.repeat = repeat;
  return e;
}
// The copy stops one byte short of the field, and the zeroed event supplies the terminator. A
// longer string would be cut there, perhaps inside a character; the ones used here take at most
// three bytes.
SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}
SDL_Event Window(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

// One translator serves every event below. None of them is a Ctrl letter, so no text is swallowed
// on account of an earlier line.
TEST(WindowEvents, TextKeysAndTheWindowBecomeTheProgramsEvents) {
  host::EventTranslator t;
  EXPECT_EQ(t.translate(Text("\xc3\xa9")).bytes, "\x82");  // é in code page 437
  EXPECT_EQ(t.translate(Text("\xe2\x82\xac")).kind, WindowEvent::kNothing);  // € has no place in it
  EXPECT_EQ(t.translate(KeyDown(Key(SDLK_F2))).bytes, Ext(0x3c));
  EXPECT_EQ(t.translate(KeyDown(Key(SDLK_RETURN, KMOD_LALT))).kind, WindowEvent::kToggleFullscreen);
  // The keyboard's repeat of a held Alt+Enter must give nothing, or the window would flip back and
  // forth while the keys are down.
  EXPECT_EQ(t.translate(KeyDown(Key(SDLK_RETURN, KMOD_LALT), true)).kind, WindowEvent::kNothing);
  EXPECT_EQ(t.translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED)).kind, WindowEvent::kRedraw);
  EXPECT_EQ(t.translate(Window(SDL_WINDOWEVENT_EXPOSED)).kind, WindowEvent::kRedraw);
  EXPECT_EQ(t.translate(Window(SDL_WINDOWEVENT_CLOSE)).kind, WindowEvent::kClose);
  EXPECT_EQ(t.translate(Window(SDL_WINDOWEVENT_FOCUS_LOST)).kind, WindowEvent::kNothing);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 17;
  motion.motion.y = 23;
  const WindowEvent m = t.translate(motion);
  EXPECT_EQ(m.kind, WindowEvent::kPointer);
  EXPECT_EQ(std::make_pair(m.x, m.y), std::make_pair(17, 23));
}

// One Ctrl+letter press can reach the translator twice, as a key and as text. The key gives the
// byte, and the translator then drops a following text that is just that letter, in either case,
// or its control code.
TEST(WindowEvents, TheLetterOfACtrlLetterComesOnceNotTwice) {
  const struct {
    const char* what;
    const char* text;
    std::string bytes;  // what the text after Ctrl+D gives
  } cases[] = {
      {"the letter", "d", ""}, {"in capitals", "D", ""}, {"as its control code", "\x04", ""},
      {"another letter", "e", "e"}, {"more than one", "dd", "dd"},
  };
  for (const auto& c : cases) {
    // A fresh translator for each case, so that a letter remembered in one cannot swallow text in
    // the next.
    host::EventTranslator t;
    EXPECT_EQ(t.translate(KeyDown(Key(SDLK_d, KMOD_LCTRL))).bytes, "\x04") << c.what;
    // After Ctrl+D, "e" and "dd" pass whole. Even a text that does not match ends the wait, so the
    // "d" sent next comes through in every case.
    EXPECT_EQ(t.translate(Text(c.text)).bytes, c.bytes) << c.what;
    // Only the text right after it.
    EXPECT_EQ(t.translate(Text("d")).bytes, "d") << c.what;
  }
}

TEST(FrameClock, TicksSixtyTimesASecondWithoutDriftAndStartsAfreshWhenLate) {
  using namespace std::chrono;
  // An hour past the clock's zero, so a clock that ignored its start time would fail the first
  // check.
  const auto t0 = host::FrameClock::Clock::time_point{} + hours(1);
  host::FrameClock clock(t0);
  EXPECT_EQ(clock.next(), t0);
  // Each tick is taken exactly when due. Adding a truncated 16,666,666 ns sixty times would end 40
  // ns short of the second, so the fraction has to be carried.
  for (int i = 0; i < 60; ++i) clock.advance(clock.next());
  EXPECT_EQ(clock.next(), t0 + seconds(1));  // 60 ticks of 16.67 ms: no rounding adds up
  clock.advance(clock.next() + milliseconds(10));  // a little late: keeps counting
  // The next tick is still counted from t0: about 1.0167 s, not the 1.0267 s that counting from
  // the late call would give.
  EXPECT_EQ(clock.next(), t0 + seconds(1) + nanoseconds(1'000'000'000LL / 60));
  const auto late = clock.next() + milliseconds(500);
  clock.advance(late);
  // Half a second is about 30 ticks behind. They are dropped rather than run in a burst, and the
  // next tick is due at the late time itself.
  EXPECT_EQ(clock.next(), late);
}

}  // namespace
