/*
 * Keeps the current font in globals and draws single characters from it into a Mode X page.
 * x_text_init and x_set_font fill those globals; x_get_char_width and x_char_put then find a
 * character's record through record_of. A font must be selected before either is called, as
 * FontPtr starts out null, and a user font must be registered before it is selected.
 */
#include "LIBRARY/XLIB/xtext.h"

#include "LIBRARY/XLIB/xlib.h"
#include "core/builtin_charsets.h"
#include "platform/machine/vga.h"

const unsigned char* FontPtr = nullptr;
std::uint8_t CharHeight = 0;
std::uint8_t CharWidth = 0;
std::uint8_t FirstChar = 0;
const unsigned char* UserFontPtr = nullptr;
std::uint8_t UserChHeight = 0;
std::uint8_t UserChWidth = 0;
std::uint8_t UserFirstCh = 0;

namespace {
const unsigned char* charset8 = nullptr;
const unsigned char* charset14 = nullptr;
bool mirrored = false;  // built-in sets store the leftmost pixel in bit 7

// Reverses the bits of a byte, bit b going to bit 7 - b: 0x06 becomes 0x60.
struct MirrorTable {
  unsigned char t[256];
  constexpr MirrorTable() : t() {
    for (int i = 0; i < 256; ++i) {
      int m = 0;
      for (int b = 0; b < 8; ++b)
        if (i & (1 << b)) m |= 0x80 >> b;
      t[i] = static_cast<unsigned char>(m);
    }
  }
};
constexpr MirrorTable kMirror;

void select_builtin(const unsigned char* set, std::uint8_t height) {
  FontPtr = set;
  CharHeight = height;
  CharWidth = 8;
  FirstChar = 0;
  mirrored = true;
}

inline const unsigned char* record_of(unsigned char c) {
  // A proportional record ends in its width byte, so at height 8 it takes 9 bytes.
  const unsigned size = CharHeight + (CharWidth == 0 ? 1u : 0u);
  // The index wraps to 8 bits: with FirstChar 32, code 65 is record 33, but code 31 becomes record
  // 255.
  return FontPtr + size * static_cast<std::uint8_t>(c - FirstChar);
}
}  // namespace

void x_text_init() {
  charset8 = core::BuiltinCharset8;
  charset14 = core::BuiltinCharset14;
  select_builtin(charset8, 8);
}

void x_register_userfont(const unsigned char* image) {
  // Points into the image without copying it, so the image must outlive the font. The current font
  // changes only at the next x_set_font(USER_FONT).
  UserFontPtr = image + 4;
  UserFirstCh = image[0];
  UserChHeight = image[2];
  UserChWidth = image[3];
}

void x_set_font(int id) {
  if (id == USER_FONT) {
    FontPtr = UserFontPtr;
    CharHeight = UserChHeight;
    CharWidth = UserChWidth;
    FirstChar = UserFirstCh;
    mirrored = false;
  } else if (id == FONT_8x14) {
    select_builtin(charset14, 14);
  } else {
    select_builtin(charset8, 8);
  }
}

int x_get_char_width(unsigned char c) {
  if (CharWidth) return CharWidth;
  return record_of(c)[CharHeight];
}

int x_char_put(unsigned char c, int x, int y, std::uint16_t page, int colour) {
  const unsigned char* rec = record_of(c);
  const std::uint8_t col = static_cast<std::uint8_t>(colour);
  const unsigned shift = static_cast<unsigned>(x & 3);
  for (int r = 0; r < CharHeight; ++r) {
    unsigned bits = rec[r];
    if (bits == 0) continue;
    if (mirrored) bits = kMirror.t[bits];
    // Widened and shifted by the pixel's plane, the row covers three video
    // bytes; each nonzero group of four is one write with that plane mask.
    const unsigned mask = bits << shift;
    const unsigned base = page + static_cast<unsigned>(ScrnLogicalByteWidth * (y + r)) + static_cast<unsigned>(x >> 2);
    // At x = 6 the shift is 2, and a full row 0xFF becomes 0x3FC: masks 0xC, 0xF and 0x3 in three
    // successive bytes.
    for (unsigned k = 0; k < 3; ++k) {
      const unsigned group = (mask >> (4 * k)) & 0xF;
      if (group) vga::write(static_cast<std::uint16_t>(base + k), group, col);
    }
  }
  return CharWidth ? CharWidth : rec[CharHeight];
}
