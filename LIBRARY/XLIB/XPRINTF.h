// XPRINTF: formatted text at a pixel position, transparent or on a strip of
// background cells. No character is special; y never changes.
#pragma once

#include <cstdint>

void x_printf(int x, int y, std::uint16_t ScrnOffs, int color, const char* ln, ...)
    __attribute__((format(printf, 5, 6)));
void x_bgprintf(int x, int y, std::uint16_t ScrnOffs, int fgcolor, int bgcolor, const char* ln, ...)
    __attribute__((format(printf, 6, 7)));
