// The characters of a `cut` band: escapes, ranges and skips taken into
// characters, codes and skipped places.
#include "tools/fnt/band_chars.h"

#include <cstdio>

#include "core/cp437.h"
#include "core/utf8.h"

namespace fnt {

namespace {

// For messages: é comes out as 'é' (U+00E9), padded to at least four hex digits.
std::string Named(char32_t cp) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "'%s' (U+%04X)", core::cp437::utf8(cp).c_str(), static_cast<unsigned>(cp));
  return buf;
}

// One place of CHARS: a code point, a code page 437 code, or a skip.
struct Item {
  enum Kind { kCodePoint, kCode, kSkipped } kind = kCodePoint;
  // A code point or a code, as kind says. For a skip it is just the backslash that began the
  // escape and means nothing.
  char32_t value = 0;
  bool escaped = false;  // written as \u{} or \x{}: it may start a range
};

// The item at chars[*at]; false with *why.
bool NextItem(const std::string& chars, std::size_t* at, Item* item, std::string* why) {
  // Kept so that messages can quote the escape from its backslash on.
  const std::size_t start = *at;
  char32_t cp = 0;
  if (!core::utf8::next(chars, at, &cp)) {
    *why = "its characters are not UTF-8";
    return false;
  }
  *item = Item{};
  item->value = cp;
  // A backslash that ends the string stands for itself.
  if (cp != '\\' || *at >= chars.size()) return true;
  const char e = chars[*at];
  if (e == '\\') {
    ++*at;
    return true;
  }
  if (e == 's') {
    ++*at;
    item->kind = Item::kSkipped;
    return true;
  }
  if (e != 'u' && e != 'x') return true;  // a backslash like any other character
  const std::size_t close = chars.find('}', *at);
  const std::string escape = chars.substr(start, close == std::string::npos ? std::string::npos : close - start + 1);
  // This has to come before the digits are taken out: with '{' next and a '}' found, the length
  // close - *at - 2 cannot go below 0.
  if (*at + 1 >= chars.size() || chars[*at + 1] != '{' || close == std::string::npos) {
    *why = "'" + escape + "' is not \\" + e + "{HEX}";
    return false;
  }
  const std::string hex = chars.substr(*at + 2, close - *at - 2);
  unsigned long v = 0;
  bool ok = !hex.empty() && hex.size() <= 6;
  for (char h : hex) {
    const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
    ok = ok && d >= 0;
    v = v * 16 + static_cast<unsigned long>(d < 0 ? 0 : d);
  }
  const unsigned long most = e == 'u' ? 0x10FFFF : 0xFF;
  if (!ok || v > most) {
    *why = "'" + escape + "' is not \\" + e + "{HEX}" + (e == 'u' ? " of a code point" : " of a code, 0 to FF");
    return false;
  }
  if (e == 'u' && v >= 0xD800 && v <= 0xDFFF) {
    *why = "'" + escape + "' is a surrogate (U+D800 to U+DFFF), not a character";
    return false;
  }
  *at = close + 1;
  item->kind = e == 'u' ? Item::kCodePoint : Item::kCode;
  item->value = static_cast<char32_t>(v);
  item->escaped = true;
  return true;
}

// Takes characters and codes only. A skip would come out as a character, so the caller deals with
// skips first.
BandPlace Place(const Item& item) {
  BandPlace p;
  p.kind = item.kind == Item::kCode ? BandPlace::kCode : BandPlace::kCharacter;
  p.value = item.value;
  return p;
}

}  // namespace

// Places are added as they are read, so after a false return *places may hold the ones before the
// failure. An empty CHARS returns true with no places; the caller has to refuse that.
bool ParseBandChars(const std::string& chars, std::vector<BandPlace>* places, std::string* why) {
  places->clear();
  for (std::size_t at = 0; at < chars.size();) {
    const std::size_t start = at;
    Item first;
    if (!NextItem(chars, &at, &first, why)) return false;
    if (first.kind == Item::kSkipped) {
      BandPlace skip;
      skip.kind = BandPlace::kSkipped;
      places->push_back(skip);
      continue;
    }
    // A range: an escape, a hyphen and one more character, counted in the
    // escape's kind (a plain character after \x{} by its code).
    if (first.escaped && at + 1 < chars.size() && chars[at] == '-') {
      std::size_t after = at + 1;
      Item last;
      if (!NextItem(chars, &after, &last, why)) return false;
      const std::string range = chars.substr(start, after - start);
      char32_t end = last.value;
      if (last.kind == Item::kSkipped || (last.escaped && last.kind != first.kind)) {
        *why = "the range '" + range + "' does not end in a character of its kind";
        return false;
      }
      if (first.kind == Item::kCode && !last.escaped) {
        const int code = core::cp437::from_unicode(last.value);
        if (code < 0) {
          *why = "the range '" + range + "' of codes ends in " + Named(last.value) + ", which has no code page 437 code";
          return false;
        }
        // \x{80}-é ends at é's code, 0x82, and so gives three places, not a run up to U+00E9.
        end = static_cast<char32_t>(code);
      }
      // Equal ends pass and give one place.
      if (end < first.value) {
        *why = "the range '" + range + "' ends before it starts";
        return false;
      }
      // NextItem refuses escaped surrogates, so what is left to catch here is a range that spans
      // them all.
      if (first.kind == Item::kCodePoint && first.value < 0xD800 && end > 0xDFFF) {
        *why = "the range '" + range + "' crosses the surrogates U+D800 to U+DFFF, which are no characters";
        return false;
      }
      at = after;
      for (char32_t v = first.value; v <= end; ++v) {
        // Copying the first item carries its kind over, so a range of codes stays codes.
        Item each = first;
        each.value = v;
        places->push_back(Place(each));
      }
      continue;
    }
    places->push_back(Place(first));
  }
  return true;
}

}  // namespace fnt
