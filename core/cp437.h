// Code page 437, the PC's character set: what typed text becomes as key bytes.
#pragma once

#include <cstdint>
#include <string>

namespace core::cp437 {

// The Unicode code point shown for each byte (0..31 and 127 as their
// control-picture glyphs' usual CP437 meanings: smileys, arrows, ...).
char32_t to_unicode(std::uint8_t code);
// The byte for a code point, or -1 when code page 437 has none. ASCII maps
// to itself.
int from_unicode(char32_t cp);
// Decodes UTF-8 into CP437 bytes; characters without a byte are dropped and
// counted in *dropped (when given). Malformed sequences count as dropped,
// and in *malformed (when given): a byte that starts no sequence or a
// sequence cut short, an overlong form, a surrogate, a code point past
// U+10FFFF.
std::string from_utf8(const std::string& text, int* dropped = nullptr, int* malformed = nullptr);
// Encodes one code point as UTF-8.
std::string utf8(char32_t cp);

}  // namespace core::cp437
