// The editor's global state and the commands its main loop runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "GAMEDEV/gamedev.h"

// The cutting box: columns x to x + RecLength - 1, rows y to y + RecWidth.
extern std::int16_t RecLength;  // 6 to 66
extern std::int16_t RecWidth;   // 5 to 65
extern std::int16_t RecType;    // 0 dotted, else solid
extern std::uint8_t RecCol;     // the colour the box is XORed with
extern std::int16_t x, y;       // top-left corner, copied from the mouse each pass

// The last name typed at the file prompt, extension appended.
constexpr int kFileNameBytes = 13;
extern char filename[kFileNameBytes];

// The picture palette: 256 entries of red, green, blue, each 0 to 63.
extern unsigned char Pal[256 * 3];
// The loaded picture, null until the first import.
extern core::PLANAR_BITMAP* Pic;
// The loaded picture's size in pixels, and the part of it the page shows:
// the picture's pixel (ViewX, ViewY) at the page's top-left corner.
extern int PicWidth, PicHeight;
extern int ViewX, ViewY;
// Draws the page with the part of Pic the view shows, colour 0 around it.
void DrawView(std::uint16_t page);
// Into out[0..room), the status line's format after a picture of width x height is loaded:
// `format` (its "%s" the name), and for a picture larger than the page the
// part of it shown.
void LoadedStatus(const char* format, int width, int height, char* out, std::size_t room);
// The UI font image.
constexpr int kUiFontBytes = 4100;
extern unsigned char* newfnt;

// Program entry: start-up, then the loop. Never returns.
[[noreturn]] void editor_main();
void exitfunc();
// One pass of the main loop: take the mouse, run the command of at most one
// key byte, draw the box for one frame. Returns the byte read (0: none).
std::uint8_t MainLoopPass();

// Reads the UI font and makes it the text font, or ends the program.
void load_user_fonts();
// Checks a UI font image made from the first `size` bytes of its file: a
// usable height, and a record for every code inside the image and inside
// the file. Returns null when usable, else a few words saying why not.
const char* CheckUiFont(const unsigned char* image, std::size_t size);

// Commands.
void InitHelp();
void ViewUp();     // PgUp
void ViewDown();   // PgDn
void ViewLeft();   // Home
void ViewRight();  // End
