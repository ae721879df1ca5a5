// The text module: the current font and single characters. A font record is
// CharHeight row bytes (plus one width byte in a proportional font); in a
// user font bit 0 of a row byte is the leftmost pixel.
#pragma once

#include <cstdint>

extern const unsigned char* FontPtr;
extern std::uint8_t CharHeight;
extern std::uint8_t CharWidth;  // fixed advance, 0 when proportional
extern std::uint8_t FirstChar;
extern const unsigned char* UserFontPtr;
extern std::uint8_t UserChHeight;
extern std::uint8_t UserChWidth;
extern std::uint8_t UserFirstCh;

// Font ids for x_set_font.
constexpr int FONT_8x8 = 0;
constexpr int FONT_8x14 = 1;
constexpr int USER_FONT = 2;

void x_text_init();
void x_register_userfont(const unsigned char* image);
void x_set_font(int id);
int x_get_char_width(unsigned char c);
int x_char_put(unsigned char c, int x, int y, std::uint16_t page, int colour);
