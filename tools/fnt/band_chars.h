// The characters of a `cut` band: UTF-8 with escapes for code points, codes
// (slots), ranges, a backslash and a skipped place.
#pragma once

#include <string>
#include <vector>

namespace fnt {

// What each place of a band (a run, a cell, a glyph) becomes.
constexpr int kSkip = -1;  // nothing: the place is passed over

// One place of a band: a character, a code (a slot, given as \x{}) or a
// skip.
struct BandPlace {
  enum Kind { kCharacter, kCode, kSkipped } kind = kCharacter;
  char32_t value = 0;  // the code point, or the code
};

// CHARS as places in order: characters, codes where \x{} stands, skips
// where `\s` stands.
//   \u{HEX}  the character of that code point      \x{HEX}  code page 437 code HEX
//   \\       a backslash                           \s       skip the place
//   A-B      every character from A to B, where A is a \u{} or \x{} escape
//            (a hyphen after a plain character is itself: "+-." is 3)
// A backslash before any other character is itself. False with *why (a few
// words, naming the character) for what cannot be taken.
bool ParseBandChars(const std::string& chars, std::vector<BandPlace>* places, std::string* why);

}  // namespace fnt
