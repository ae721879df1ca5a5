// The font file's tail: what is built reads back the same, a later
// version's fields survive, and every kind of damage is found with its
// reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "core/font_tail.h"

namespace {

using core::FontTail;
using core::TailState;

// Gives the low bytes of v, least significant first, so Le(256, 2) is 00 01. At most 4 bytes may
// be asked for, since shifting a 32-bit value by 32 or more is undefined.
std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}
// A field is a 2-byte tag, a 4-byte data length and the data: Field(2, Le(3, 2)) is 02 00 02 00 00
// 00 03 00. The length here always matches the data, so a case that needs a wrong one spells out
// the header with Le.
std::string Field(unsigned tag, const std::string& data) { return Le(tag, 2) + Le(static_cast<std::uint32_t>(data.size()), 4) + data; }
// A tail of these fields, its length and checksum right.
std::string Tail(const std::string& fields, unsigned version = 1) {
  // The length counts the fields alone, not this 10-byte header or the checksum after them.
  std::string t = "GSXT" + Le(version, 2) + Le(static_cast<std::uint32_t>(fields.size()), 4) + fields;
  const auto* p = reinterpret_cast<const Bytef*>(t.data());
  // The checksum covers the header as well as the fields. Because it is right even for bad fields,
  // the damage cases built here get past it and reach the check they are meant for.
  return t + Le(static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), p, static_cast<uInt>(t.size()))), 4);
}
core::TailRead Read(const std::string& t) {
  return core::ReadFontTail(reinterpret_cast<const unsigned char*>(t.data()), t.size());
}
std::string Bytes(const FontTail& t) {
  const std::vector<unsigned char> b = core::BuildFontTail(t);
  return std::string(b.begin(), b.end());
}

FontTail Everything() {
  FontTail t;
  t.baseline = 12;
  t.spacing = 0;
  // Each text ends in a two-byte and a three-byte UTF-8 sequence, so the round trip covers more
  // than ASCII.
  for (std::size_t i = 0; i < core::kTailTextCount; ++i) t.texts[i] = "text " + std::to_string(i) + " \xc3\xa9\xe2\x82\xac";
  t.chars[1] = std::vector<char32_t>{0x00C0};
  t.chars['A'] = std::vector<char32_t>{'A', 0x0410, 0x0391};  // Latin, Cyrillic and Greek on one glyph
  t.chars[200] = std::vector<char32_t>{};                      // no character
  t.chars[255] = std::vector<char32_t>{0x1F600};
  // The explicit length keeps the leading NUL, which would otherwise end the string at once. The
  // second field has no data, so an empty unknown field must survive too.
  t.unknown = {{40, std::string("\0later\xff", 7)}, {0x7fff, ""}};
  return t;
}

TEST(FontTail, WhatIsBuiltReadsBackTheSameAndBuildsTheSameBytes) {
  const FontTail t = Everything();
  const std::string bytes = Bytes(t);
  const core::TailRead r = Read(bytes);
  ASSERT_EQ(r.state, TailState::kGood) << r.why;
  EXPECT_EQ(r.tail.baseline, 12);
  EXPECT_EQ(r.tail.spacing, 0);  // set to 0 is not unset
  EXPECT_EQ(r.tail.texts, t.texts);
  EXPECT_EQ(r.tail.chars, t.chars);
  EXPECT_EQ(r.tail.unknown, t.unknown);
  // Building again from what was read must give identical bytes, which also covers the order and
  // encoding that the comparisons above don't see.
  EXPECT_EQ(Bytes(r.tail), bytes);

  // Unset slots are code page 437's; slot 0 has none; several or none as set.
  EXPECT_EQ(core::SlotCharacters(r.tail, 'B'), std::vector<char32_t>{'B'});
  EXPECT_EQ(core::SlotCharacters(r.tail, 130), std::vector<char32_t>{0x00E9});
  EXPECT_TRUE(core::SlotCharacters(r.tail, 0).empty());
  EXPECT_TRUE(core::SlotCharacters(r.tail, 200).empty());
  // 0x0391 is the last of the three characters set for 'A', so the search has to go through a
  // slot's whole list.
  EXPECT_EQ(core::SlotOf(r.tail, 0x0391), 'A');
  EXPECT_EQ(core::SlotOf(r.tail, 0x2665), 3);
  EXPECT_EQ(core::SlotOf(r.tail, 0x263A), -1);  // slot 1's ☺ was given À
}

TEST(FontTail, NothingSetIsNoTailAndNoBytesAreNone) {
  EXPECT_TRUE(core::BuildFontTail(FontTail{}).empty());
  EXPECT_EQ(Read("").state, TailState::kNone);
  // A later version with a field of its own only is still read.
  const core::TailRead r = Read(Tail(Field(99, "x"), 7));
  ASSERT_EQ(r.state, TailState::kGood) << r.why;
  ASSERT_EQ(r.tail.unknown.size(), 1u);
  // An unknown field alone is enough to make a tail count as not empty.
  EXPECT_FALSE(r.tail.empty());
}

TEST(FontTail, DamageIsFoundWithItsReason) {
  const std::string good = Bytes(Everything());
  std::string flipped = good;
  // Byte 20 lies past the 10-byte header, so the mark, version and length stay intact and the
  // checksum is what has to notice.
  flipped[20] ^= 1;
  // Cases cut from the good tail must fail on its length before the checksum is looked at:
  // dropping 10 bytes takes the 4 of the checksum and 6 of the fields, and the reason is still the
  // missing checksum.
  const struct {
    const char* what;
    std::string bytes;
    // Only the start of the expected reason; the reader may add detail after it.
    const char* why;
  } cases[] = {
      {"other bytes", "hello", "5 bytes after the glyphs that are no tail"},
      {"cut in the header", good.substr(0, 8), "the tail ends in its header"},
      {"cut in the fields", good.substr(0, good.size() - 10), "the tail ends before its checksum"},
      {"bytes after it", good + "x", "1 byte after the tail's checksum"},
      {"a flipped bit", flipped, "the tail's checksum does not match"},
      {"version 0", Tail(Field(2, Le(3, 2)), 0), "the tail's version is 0"},
      {"a field past the end", Tail(Le(2, 2) + Le(9, 4) + "ab"), "field 2 runs past the tail's end"},
      {"a field cut in its header", Tail("\x02"), "the tail's last field ends in its header"},
      {"a field twice", Tail(Field(2, Le(3, 2)) + Field(2, Le(3, 2))), "the baseline field comes twice"},
      {"a baseline of 3 bytes", Tail(Field(2, Le(3, 3))), "the baseline field is 3 bytes, not 2"},
      {"a spacing over 255", Tail(Field(3, Le(256, 2))), "the spacing is 256, over 255"},
      {"a name not UTF-8", Tail(Field(4, "a\xff")), "the name is not UTF-8 text"},
      {"a NUL in the licence", Tail(Field(11, std::string("MIT\0", 4))), "the licence is not UTF-8 text"},
      {"a text too long", Tail(Field(5, std::string(core::kMaxTailText + 1, 'a'))), "the family is 16385 bytes"},
      {"a slot twice", Tail(Field(1, std::string("\x41\x00\x41\x00", 4))), "the characters field lists slot 65 twice"},
      {"a surrogate", Tail(Field(1, "\x41\x01" + Le(0xD800, 4))), "slot 65 has a code point that is no character"},
      {"past Unicode", Tail(Field(1, "\x41\x01" + Le(0x110000, 4))), "slot 65 has a code point that is no character"},
      {"cut in a slot", Tail(Field(1, "\x41\x02" + Le('A', 4))), "the characters field ends in slot 65"},
      {"cut in a count", Tail(Field(1, "\x41")), "the characters field ends in a slot's count"},
      {"too many characters", Tail(Field(1, "\x41\x41" + std::string(65 * 4, 'A'))), "slot 65 has 65 characters"},
  };
  for (const auto& c : cases) {
    const core::TailRead r = Read(c.bytes);
    EXPECT_EQ(r.state, TailState::kDamaged) << c.what;
    // Searching backwards from position 0 can match only there, so this asks whether the reason
    // starts with c.why.
    EXPECT_EQ(r.why.rfind(c.why, 0), 0u) << c.what << ": " << r.why;
  }
}

}  // namespace
