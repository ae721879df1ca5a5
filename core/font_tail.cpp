// The font file's tail: reading it with the reason when it is damaged, and
// building it from a set's settings.
#include "core/font_tail.h"

#include <zlib.h>

#include <cstring>

#include "core/cp437.h"
#include "core/utf8.h"

namespace core {

// The order must follow the tags, as the entries are found by tag - kTagFirstText: tag 9 is entry
// 5, the designer URL.
const TailTextInfo kTailTexts[kTailTextCount] = {
    {TailText::kName, "name", "name"},
    {TailText::kFamily, "family", "family"},
    {TailText::kStyle, "style", "style"},
    {TailText::kVersion, "version", "version"},
    {TailText::kDesigner, "designer", "designer"},
    {TailText::kDesignerUrl, "designer-url", "designer URL"},
    {TailText::kCopyright, "copyright", "copyright"},
    {TailText::kLicence, "licence", "licence"},
    {TailText::kLicenceUrl, "licence-url", "licence URL"},
    {TailText::kDescription, "description", "description"},
    {TailText::kSample, "sample", "sample text"},
};

namespace {

// The head is signature 4, version 2 and length 4; a field's head is tag 2 and length 4.
constexpr std::size_t kHeadBytes = 10, kCrcBytes = 4, kFieldHeadBytes = 6;

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters.
unsigned Get16(const unsigned char* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }
std::uint32_t Get32(const unsigned char* p) {
  // The casts come before the shifts: a byte of 128 or more moved up 24 bits would not fit the int
  // it is promoted to.
  return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
void Put16(std::vector<unsigned char>* out, unsigned v) {
  out->push_back(static_cast<unsigned char>(v));
  out->push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}
std::uint32_t Crc(const unsigned char* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), data, static_cast<uInt>(size)));
}

// Code point 0 passes here, while ReadField refuses it in the texts.
bool IsCharacter(std::uint32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// Takes known tags only, 1 to 14; others would index outside kTailTexts.
const char* FieldName(unsigned tag) {
  if (tag == kTagCharacters) return "characters";
  if (tag == kTagBaseline) return "baseline";
  if (tag == kTagSpacing) return "spacing";
  return kTailTexts[tag - kTagFirstText].key;
}

// The characters field; empty when good, else why not.
std::string ReadCharacters(const unsigned char* p, std::size_t n, FontTail* tail) {
  for (std::size_t at = 0; at < n;) {
    if (n - at < 2) return "the characters field ends in a slot's count";
    const int slot = p[at], count = p[at + 1];
    at += 2;
    // A slot listed with count 0 holds an empty list, not an absent one, so listing it again is
    // caught too.
    if (tail->chars[static_cast<std::size_t>(slot)]) return "the characters field lists slot " + std::to_string(slot) + " twice";
    if (static_cast<std::size_t>(count) > kMaxSlotCharacters)
      return "slot " + std::to_string(slot) + " has " + std::to_string(count) + " characters, more than " +
             std::to_string(kMaxSlotCharacters);
    // Counts the whole code points left: 7 bytes hold one, so a count of 2 is refused before any
    // is read.
    if ((n - at) / 4 < static_cast<std::size_t>(count)) return "the characters field ends in slot " + std::to_string(slot);
    std::vector<char32_t> cps;
    for (int i = 0; i < count; ++i, at += 4) {
      const std::uint32_t cp = Get32(p + at);
      if (!IsCharacter(cp)) return "slot " + std::to_string(slot) + " has a code point that is no character";
      cps.push_back(static_cast<char32_t>(cp));
    }
    tail->chars[static_cast<std::size_t>(slot)] = std::move(cps);
  }
  return {};
}

// Reads one known field into the tail; the result is empty when it is good, else the reason. The
// caller has made sure that n bytes are there.
std::string ReadField(unsigned tag, const unsigned char* p, std::size_t n, FontTail* tail) {
  if (tag == kTagCharacters) return ReadCharacters(p, n, tail);
  if (tag == kTagBaseline || tag == kTagSpacing) {
    if (n != 2) return std::string("the ") + FieldName(tag) + " field is " + std::to_string(n) + " bytes, not 2";
    const unsigned v = Get16(p);
    if (v > 255) return std::string("the ") + FieldName(tag) + " is " + std::to_string(v) + ", over 255";
    (tag == kTagBaseline ? tail->baseline : tail->spacing) = static_cast<int>(v);
    return {};
  }
  const std::string text(reinterpret_cast<const char*>(p), n);
  if (n > kMaxTailText)
    return std::string("the ") + FieldName(tag) + " is " + std::to_string(n) + " bytes, more than " +
           std::to_string(kMaxTailText);
  // Walks the text one code point at a time, next moving the position on. An empty text passes and
  // counts as not set, so BuildFontTail leaves it out.
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    if (!utf8::next(text, &at, &cp) || cp == 0) return std::string("the ") + FieldName(tag) + " is not UTF-8 text";
  }
  tail->texts[tag - kTagFirstText] = text;
  return {};
}

}  // namespace

// Presence counts, not value: a baseline of 0 or a slot listed with no characters makes the tail
// not empty.
bool FontTail::empty() const {
  if (baseline || spacing || !unknown.empty()) return false;
  for (const std::string& t : texts)
    if (!t.empty()) return false;
  for (const auto& c : chars)
    if (c) return false;
  return true;
}

std::vector<char32_t> SlotCharacters(const FontTail& tail, int slot) {
  // A list in the tail replaces the code page's character altogether, even when the list is empty.
  if (const auto& c = tail.chars[static_cast<std::size_t>(slot)]) return *c;
  if (slot == 0) return {};
  return {cp437::to_unicode(static_cast<std::uint8_t>(slot))};
}

// Slot 0 is never handed out, so the result is -1 when only that one is free.
int LowestFreeSlot(const bool* busy) {
  for (int slot = 1; slot < 256; ++slot)
    if (!busy[slot]) return slot;
  return -1;
}

// Goes through SlotCharacters, so a slot with its own list no longer answers for its code page
// character: with slot 65 listed as U+0416 alone, "A" is not found there.
int SlotOf(const FontTail& tail, char32_t cp) {
  for (int slot = 0; slot < 256; ++slot)
    for (char32_t c : SlotCharacters(tail, slot))
      if (c == cp) return slot;
  return -1;
}

TailRead ReadFontTail(const unsigned char* data, std::size_t size) {
  TailRead r;
  if (size == 0) return r;
  // Damaged until proven good: each early return below needs only to set why. The tail may be
  // partly filled by then, so state must be looked at before it.
  r.state = TailState::kDamaged;
  if (size < sizeof kTailSignature || std::memcmp(data, kTailSignature, sizeof kTailSignature) != 0) {
    r.why = std::to_string(size) + (size == 1 ? " byte" : " bytes") + " after the glyphs that are no tail";
    return r;
  }
  if (size < kHeadBytes) {
    r.why = "the tail ends in its header";
    return r;
  }
  if (size > kMaxTailBytes) {
    r.why = "the tail is " + std::to_string(size) + " bytes, more than " + std::to_string(kMaxTailBytes);
    return r;
  }
  const unsigned version = Get16(data + 4);
  // This length comes from the file and is not to be relied on before the comparisons below.
  const std::size_t fields = Get32(data + 6);
  if (version == 0) {
    r.why = "the tail's version is 0";
    return r;
  }
  // The first test guards the second, whose subtraction would wrap if fields were larger. With
  // size 20 and fields 8, 2 bytes are left, too few for the checksum.
  if (fields > size - kHeadBytes || size - kHeadBytes - fields < kCrcBytes) {
    r.why = "the tail ends before its checksum";
    return r;
  }
  if (size - kHeadBytes - fields > kCrcBytes) {
    const std::size_t extra = size - kHeadBytes - fields - kCrcBytes;
    r.why = std::to_string(extra) + (extra == 1 ? " byte" : " bytes") + " after the tail's checksum";
    return r;
  }
  // The checksum covers the head too, and is compared before any field is read.
  if (Crc(data, kHeadBytes + fields) != Get32(data + kHeadBytes + fields)) {
    r.why = "the tail's checksum does not match";
    return r;
  }
  const unsigned char* p = data + kHeadBytes;
  // Indexed by tag; entry 0 stays unused, as tag 0 goes to the unknown fields.
  bool seen[kTagFirstText + kTailTextCount] = {};
  for (std::size_t at = 0; at < fields;) {
    if (fields - at < kFieldHeadBytes) {
      r.why = "the tail's last field ends in its header";
      return r;
    }
    const unsigned tag = Get16(p + at);
    const std::size_t n = Get32(p + at + 2);
    at += kFieldHeadBytes;
    // Compared with what is left rather than by adding n to the position, so a huge length cannot
    // wrap past the test.
    if (n > fields - at) {
      r.why = "field " + std::to_string(tag) + " runs past the tail's end";
      return r;
    }
    if (tag == 0 || tag >= kTagFirstText + kTailTextCount) {
      // Unknown fields are kept in the order they came, and repeated tags among them are allowed.
      r.tail.unknown.emplace_back(static_cast<std::uint16_t>(tag), std::string(reinterpret_cast<const char*>(p + at), n));
    } else {
      if (seen[tag]) {
        r.why = std::string("the ") + FieldName(tag) + " field comes twice";
        return r;
      }
      seen[tag] = true;
      r.why = ReadField(tag, p + at, n, &r.tail);
      if (!r.why.empty()) return r;
    }
    at += n;
  }
  // Reached only when the fields end exactly at the stated length.
  r.state = TailState::kGood;
  return r;
}

std::vector<unsigned char> BuildFontTail(const FontTail& tail) {
  if (tail.empty()) return {};
  std::vector<unsigned char> out(kTailSignature, kTailSignature + sizeof kTailSignature);
  Put16(&out, kTailVersion);
  Put32(&out, 0);  // the fields' length, once known
  auto field = [&out](unsigned tag, const unsigned char* data, std::size_t n) {
    Put16(&out, tag);
    Put32(&out, static_cast<std::uint32_t>(n));
    out.insert(out.end(), data, data + n);
  };
  // Gathered apart first, because a field's length stands before its data.
  std::vector<unsigned char> chars;
  for (int slot = 0; slot < 256; ++slot) {
    const auto& c = tail.chars[static_cast<std::size_t>(slot)];
    if (!c) continue;
    chars.push_back(static_cast<unsigned char>(slot));
    // The count has a single byte, which the limit of kMaxSlotCharacters, kept by the caller,
    // fits.
    chars.push_back(static_cast<unsigned char>(c->size()));
    for (char32_t cp : *c) Put32(&chars, cp);
  }
  if (!chars.empty()) field(kTagCharacters, chars.data(), chars.size());
  for (const auto& [tag, value] : {std::pair{kTagBaseline, tail.baseline}, std::pair{kTagSpacing, tail.spacing}}) {
    // Tests whether it is set, so a value of 0 is still written.
    if (!value) continue;
    const unsigned char v[2] = {static_cast<unsigned char>(*value), static_cast<unsigned char>(*value >> 8)};
    field(tag, v, 2);
  }
  for (std::size_t i = 0; i < kTailTextCount; ++i)
    if (!tail.texts[i].empty())
      field(static_cast<unsigned>(kTagFirstText + i), reinterpret_cast<const unsigned char*>(tail.texts[i].data()),
            tail.texts[i].size());
  // Unknown fields go behind the known ones, wherever they stood in the file they came from.
  for (const auto& [tag, data] : tail.unknown)
    field(tag, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  const std::uint32_t fields = static_cast<std::uint32_t>(out.size() - kHeadBytes);
  // Fills in bytes 6 to 9, which must happen before the checksum, as it covers them. A tail with
  // only a baseline has a field of 6 + 2 bytes, so the length is 8 and the whole tail 22 bytes.
  for (int i = 0; i < 4; ++i) out[6 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(fields >> (8 * i));
  Put32(&out, Crc(out.data(), out.size()));
  return out;
}

}  // namespace core
