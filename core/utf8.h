// Reading UTF-8 text one code point at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace core::utf8 {

// The code point that starts at text[*at], *at moved past it. A byte that
// starts no sequence, a sequence cut short or broken, an overlong form, a
// surrogate or a code point past U+10FFFF gives false with *at moved one
// byte on.
bool next(std::string_view text, std::size_t* at, char32_t* cp);

}  // namespace core::utf8
