// The editor's spine: start-up, the main loop and the exit handler.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "LIBRARY/XLIB/GFX.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"
#include "files/files.h"
#include "glyphs/glyphs.h"
#include "core/console.h"
#include "core/heap.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"

std::int16_t RecLength = 18;
std::int16_t RecWidth = 17;
std::int16_t RecType = 0;
std::uint8_t RecCol = 255;
std::int16_t x = 0, y = 0;
char filename[kFileNameBytes] = "";
unsigned char Pal[256 * 3] = {};
PLANAR_BITMAP* Pic = nullptr;
unsigned char* newfnt = nullptr;

namespace {
constexpr std::int16_t kMinRecLength = 6, kMaxRecLength = 66;
constexpr std::int16_t kMinRecWidth = 5, kMaxRecWidth = 65;
// Rows of the split area that hold the size line.
constexpr int kSizeLineRow = 33;
constexpr int kSizeXColumn = 5, kSizeYColumn = 73;
constexpr int kStatusLineRow = 23, kStatusColumn = 5;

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
  if (key < kFirstCommand || key > kLastCommand) return nullptr;
  return table[key - kFirstCommand];
}

void DrawBox() {
  const std::int16_t x1 = static_cast<std::int16_t>(x + RecLength - 1);
  const std::int16_t y1 = static_cast<std::int16_t>(y + RecWidth);
  if (RecType == 0)
    XOR_Rectangle(x, y, x1, y1, RecCol, VisiblePageOffs);
  else
    XOR_Rectangle2(x, y, x1, y1, RecCol, VisiblePageOffs);
}
}  // namespace

void SetMouseWindow() {
  x_mouse_window(0, 0, ScrnPhysicalPixelWidth - RecLength - 1,
                 ScrnPhysicalHeight - RecWidth - 1 - SplitScrnVisibleHeight);
}

void PrintStatus(const char* format, ...) {
  char text[100];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  x_rect_fill(0, kStatusLineRow, ScrnPhysicalPixelWidth, kStatusLineRow + CharHeight, SplitScrnOffs, 0);
  x_bgprintf(kStatusColumn, kStatusLineRow, SplitScrnOffs, 255, 0, "%s", text);
}

void FileCommandFailed(const char* command, const char* message) {
  if (machine::Host* host = machine::host()) host->file_command_failed(command, filename, message);
}

void ClearPictureArea(std::uint16_t page) {
  x_rect_fill(0, 0, ScrnPhysicalPixelWidth, ScrnPhysicalHeight - SplitScrnVisibleHeight, page, 0);
}

void PrintBoxSize(const char* format_x, const char* format_y) {
  x_bgprintf(kSizeXColumn, kSizeLineRow, SplitScrnOffs, 255, 0, format_x, RecLength - 2);
  x_bgprintf(kSizeYColumn, kSizeLineRow, SplitScrnOffs, 255, 0, format_y, RecWidth - 1);
}

void exitfunc() {
  ReleaseGlyphTable();
  if (Pic) {
    FreeBitmap(Pic);
    Pic = nullptr;
  }
  if (newfnt) {
    machine::heap_free(newfnt);
    newfnt = nullptr;
  }
  x_mouse_remove();
  x_text_mode();
}

std::uint8_t MainLoopPass() {
  std::uint8_t key = 0;
  y = MouseY;
  x = MouseX;
  if (machine::key_waiting()) key = machine::read_key();
  if (Command command = CommandFor(key)) command();
  DrawBox();
  x_wait_vsync();
  DrawBox();
  return key;
}

void editor_main() {
  std::atexit(exitfunc);
  InitGlyphTable();
  SetModeX();
  x_set_mode(1, 320);
  x_set_splitscreen(ScrnPhysicalHeight - 38);
  x_set_doublebuffer(240);
  x_text_init();
  load_user_fonts();
  x_mouse_init();
  SetMouseWindow();
  x_set_rgb(255, 255, 255, 255);
  PrintBoxSize("BOX Xsize:%d", "BOX Ysize:%d");
  ShowStartFile();

  for (;;)
    if (MainLoopPass() == keys::kEsc) std::exit(machine::host() ? machine::host()->status_after_esc() : 0);
}
