/*
 * Decodes UTF-8 strictly, one code point a call: the lead byte gives the length, each continuation
 * byte adds six bits, and the value is checked before it is stored.
 */
#include "core/utf8.h"

namespace core::utf8 {

// *at must be below text.size(), as the first byte is read unchecked; *cp is left alone on
// failure.
bool next(std::string_view text, std::size_t* at, char32_t* cp) {
  const std::size_t i = *at;
  const unsigned char c = static_cast<unsigned char>(text[i]);
  int len = 0;
  char32_t v = 0;
  if (c < 0x80) v = c, len = 1;
  else if ((c & 0xE0) == 0xC0) v = c & 0x1F, len = 2;
  else if ((c & 0xF0) == 0xE0) v = c & 0x0F, len = 3;
  else if ((c & 0xF8) == 0xF0) v = c & 0x07, len = 4;
  bool ok = len > 0 && i + static_cast<std::size_t>(len) <= text.size();
  for (int k = 1; ok && k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((cc & 0xC0) != 0x80) ok = false;
    else v = (v << 6) | (cc & 0x3F);
  }
  // The shortest form only, and no surrogate or code point beyond Unicode.
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the two-byte least of 0x80, and is refused.
  if (ok && (v < kLeast[len] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)) ok = false;
  if (!ok) {
    *at = i + 1;
    return false;
  }
  *at = i + static_cast<std::size_t>(len);
  *cp = v;
  return true;
}

}  // namespace core::utf8
