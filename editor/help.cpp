// The help screen: the commands in a white panel until a key is pressed.
#include "LIBRARY/XLIB/GFX.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "editor/editor.h"
#include "platform/machine/keyboard.h"

namespace {
struct HelpLine {
  int x, y;
  const char* text;
};

// The panel's lines, 8 rows apart, with wider gaps after the title and the
// command list; the address block is set in by 15 pixels.
constexpr HelpLine kHelpLines[] = {
    {94, 29, "Bitmap Glyphster v2.0"},
    {94, 37, "Cuts fonts out of PCX pictures"},
    {94, 50, "F1 - This HELP screen"},
    {94, 58, "F2 - Load a PCX file"},
    {94, 66, "F3 - Load a FNT file"},
    {94, 74, "F4 - Save A FNT file"},
    {94, 82, "F5 - Cut FONTS info"},
    {94, 90, "F6 - Change BOX style"},
    {94, 98, "F7 - Manual CUTTER"},
    {94, 106, "F8 - Auto WIDTH cutter"},
    {94, 114, "ARROW keys - BOX size"},
    {94, 122, "ESC - Escape/Quit"},
    {94, 130, "Mouse to position BOX"},
    {94, 143, "Please send contributions to:"},
    {109, 151, "The glyphster project"},
    {109, 159, "on its issue tracker:"},
    {109, 167, "bug reports, fixes,"},
    {109, 175, "fonts and pictures"},
    {109, 183, "are all welcome."},
    {94, 191, "Thanks for BITMAP GLYPHSTERing"},
};

void ClearHiddenPage() { x_rect_fill(0, 0, ScrnPhysicalPixelWidth, ScrnPhysicalHeight, HiddenPageOffs, 0); }
}  // namespace

void InitHelp() {
  ClearHiddenPage();
  x_rect_fill(90, 20, 230, 200, HiddenPageOffs, 255);
  // XOR with 255 on the white panel leaves a colour-0 frame.
  XOR_Rectangle2(92, 22, 227, 197, 255, HiddenPageOffs);
  for (const HelpLine& line : kHelpLines) x_printf(line.x, line.y, HiddenPageOffs, 0, "%s", line.text);
  x_page_flip(0, 0);
  machine::read_key();
  x_page_flip(0, 0);
  ClearHiddenPage();
}
