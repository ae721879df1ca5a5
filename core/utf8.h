// Reading UTF-8 text one code point at a time.
#pragma once

#include <cstddef>
#include <string>

namespace utf8 {

// The code point that starts at text[*at], *at moved past it. A byte that
// starts no sequence, or a sequence cut short or broken, gives false with
// *at moved one byte on. Overlong forms are taken as their code point.
bool next(const std::string& text, std::size_t* at, char32_t* cp);

}  // namespace utf8
