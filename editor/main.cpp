// The editor's spine: start-up, the main loop and the exit handler.
#include <cstdlib>

#include "LIBRARY/XLIB/GFX.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"
#include "editor/reports.h"
#include "editor/screen.h"
#include "files/files.h"
#include "glyphs/glyphs.h"
#include "core/console.h"
#include "core/heap.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"

namespace {
// The size line prints RecLength - 2 and RecWidth - 1, so both limits read there as 4 to 64.
constexpr std::int16_t kMinRecLength = 6, kMaxRecLength = 66;
constexpr std::int16_t kMinRecWidth = 5, kMaxRecWidth = 65;

void BoxSizeKey(std::uint8_t key) {
  switch (key) {
    case keys::kRight: if (RecLength < kMaxRecLength) ++RecLength; break;
    case keys::kLeft: if (RecLength > kMinRecLength) --RecLength; break;
    case keys::kUp: if (RecWidth > kMinRecWidth) --RecWidth; break;
    case keys::kDown: if (RecWidth < kMaxRecWidth) ++RecWidth; break;
    default: break;
  }
  // Also at a limit: the window is set again and the size line reprinted.
  SetMouseWindow();
  PrintBoxSize("BOX Xsize:%d  ", "BOX Ysize:%d  ");
}

void SwitchBoxStyle() { RecType = RecType == 0 ? 1 : 0; }

using Command = void (*)();
void BoxUp() { BoxSizeKey(keys::kUp); }
void BoxDown() { BoxSizeKey(keys::kDown); }
void BoxLeft() { BoxSizeKey(keys::kLeft); }
void BoxRight() { BoxSizeKey(keys::kRight); }

// Bytes kF1 to kPgDn: 23 entries, 16 of them bound.
constexpr std::uint8_t kFirstCommand = keys::kF1;
constexpr std::uint8_t kLastCommand = keys::kPgDn;
// The table is indexed by distance from kF1, so its order must follow the key bytes: F2 is entry
// 1. An unbound key has a null entry, which the caller must test for.
Command CommandFor(std::uint8_t key) {
  static const Command table[kLastCommand - kFirstCommand + 1] = {
      InitHelp,           // F1
      LoadPictureCommand, // F2
      LoadFontCommand,    // F3
      SaveFontCommand,    // F4
      cur_fonts,          // F5
      SwitchBoxStyle,     // F6
      ManualCutter,       // F7
      AutoWidthCutter,    // F8
      nullptr, nullptr, nullptr, nullptr,  // 0x43 to 0x46
      ViewLeft,           // Home
      BoxUp,              // Up
      ViewUp,             // PgUp
      nullptr,            // 0x4A
      BoxLeft,            // Left
      nullptr,            // 0x4C
      BoxRight,           // Right
      nullptr,            // 0x4E
      ViewRight,          // End
      BoxDown,            // Down
      ViewDown,           // PgDn
  };
  // The 0 of a pass without a key also ends here, as no command.
  if (key < kFirstCommand || key > kLastCommand) return nullptr;
  return table[key - kFirstCommand];
}

// With RecLength 18 and RecWidth 17 at (10, 20) the corners are (10, 20) and (27, 37), both
// inclusive. Drawing is by XOR, so a second call with the same state restores the pixels.
void DrawBox() {
  const std::int16_t x1 = static_cast<std::int16_t>(x + RecLength - 1);
  const std::int16_t y1 = static_cast<std::int16_t>(y + RecWidth);
  if (RecType == 0)
    XOR_Rectangle(x, y, x1, y1, RecCol, VisiblePageOffs);
  else
    XOR_Rectangle2(x, y, x1, y1, RecCol, VisiblePageOffs);
}
}  // namespace

// Runs at exit, possibly before a picture or font was loaded, hence the null tests. The pointers
// are cleared so that none is left to freed memory.
void exitfunc() {
  ReleaseGlyphTable();
  if (Pic) {
    core::FreeBitmap(Pic);
    Pic = nullptr;
  }
  if (newfnt) {
    core::heap_free(newfnt);
    newfnt = nullptr;
  }
  x_mouse_remove();
  x_text_mode();
}

std::uint8_t MainLoopPass() {
  std::uint8_t key = 0;
  // The mouse is copied once a pass, so the command and both box drawings work from one position.
  y = MouseY;
  x = MouseX;
  if (machine::key_waiting()) key = machine::read_key();
  if (Command command = CommandFor(key)) command();
  // Both drawings come after the command: a change of size or style between them would leave
  // traces of the box in the picture.
  DrawBox();
  x_wait_vsync();
  DrawBox();
  return key;
}

void editor_main() {
  // Registered before the display mode changes, so that an exit during start-up also returns to
  // text mode.
  std::atexit(exitfunc);
  InitGlyphTable();
  SetModeX();
  x_set_mode(1, 320);
  x_set_splitscreen(ScrnPhysicalHeight - 38);
  x_set_doublebuffer(240);
  x_text_init();
  // Comes before the first size line, which is printed in this font.
  load_user_fonts();
  x_mouse_init();
  SetMouseWindow();
  x_set_rgb(255, 255, 255, 255);
  PrintBoxSize("BOX Xsize:%d", "BOX Ysize:%d");
  ShowStartFile();

  for (;;)
    if (MainLoopPass() == keys::kEsc) std::exit(StatusAfterEsc());
}
