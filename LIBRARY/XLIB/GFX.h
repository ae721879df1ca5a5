// GFX: drawing by XOR with a colour, so that drawing a figure twice leaves
// the page as it was. Both ends of every range are included; a pixel off
// the page (320 x 240) is not drawn and reads as colour 0.
#pragma once

#include <cstdint>

// The colour the pixel had before.
std::uint8_t XOR_Pixel(std::int16_t x, std::int16_t y, std::uint16_t Offset, std::uint8_t color);
// Dotted outline: pixels on odd columns along the top and bottom edges, odd
// rows along the left and right edges.
void XOR_Rectangle(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1, std::uint8_t color,
                   std::uint16_t Offset);
// Solid outline; its four corners are XORed twice and stay as they were.
void XOR_Rectangle2(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1, std::uint8_t color,
                    std::uint16_t Offset);
// 1 when any pixel of the segment had a colour other than 0 before the call.
std::uint8_t XOR_HLine(std::int16_t x, std::int16_t y, std::int16_t x1, std::uint8_t color, std::uint16_t Offset);
std::uint8_t XOR_VLine(std::int16_t x, std::int16_t y, std::int16_t y1, std::uint8_t color, std::uint16_t Offset);
