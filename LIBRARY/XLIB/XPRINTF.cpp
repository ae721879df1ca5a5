/*
 * Formats text into a buffer on the stack and draws it character by character in xtext's current
 * font. x_printf and x_bgprintf differ in the background flag they pass to draw. A font must be
 * selected first, since the advance and cell height come from it.
 */
#include "LIBRARY/XLIB/XPRINTF.h"

#include <cstdarg>
#include <cstdio>

#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"

namespace {
// Formats into the fixed line buffer: at most 99 characters, the rest cut.
constexpr int kLineBytes = 100;

// Each cell is filled before its character, because x_char_put writes only the inked pixels; the
// other order would wipe them out.
void draw(const char* dlin, int x, int y, std::uint16_t page, int fg, int bg, bool background) {
  for (const char* p = dlin; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (background) x_rect_fill(x, y, x + x_get_char_width(c), y + CharHeight, page, bg);
    x += x_char_put(c, x, y, page, fg);
  }
}
}  // namespace

void x_printf(int x, int y, std::uint16_t ScrnOffs, int color, const char* ln, ...) {
  char dlin[kLineBytes];
  va_list ap;
  va_start(ap, ln);
  std::vsnprintf(dlin, sizeof dlin, ln, ap);
  va_end(ap);
  draw(dlin, x, y, ScrnOffs, color, 0, false);
}

void x_bgprintf(int x, int y, std::uint16_t ScrnOffs, int fgcolor, int bgcolor, const char* ln, ...) {
  char dlin[kLineBytes];
  va_list ap;
  va_start(ap, ln);
  std::vsnprintf(dlin, sizeof dlin, ln, ap);
  va_end(ap);
  draw(dlin, x, y, ScrnOffs, fgcolor, bgcolor, true);
}
