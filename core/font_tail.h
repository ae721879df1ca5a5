// The font file's tail: a set's own settings after its 256 records.
//
// Every reader of the format stops after slot 255's record, so what
// follows it is free. The tail, when a set has anything to say, is (numbers
// little-endian):
//
//   offset  length  content
//   0       4       signature "GSXT"
//   4       2       version: the newest layout its writer knew (1)
//   6       4       N, the bytes of the fields
//   10      N       fields, each: tag (2), length L (4), L bytes of data
//   10 + N  4       CRC-32 (as zlib and PNG compute it) of bytes 0 to 9 + N
//
// and the file ends there. A reader skips the fields it does not know and
// keeps them, so that a later version's fields survive a rewrite. A set
// with nothing to say has no tail, and its file is byte for byte as it
// always was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace core {

constexpr char kTailSignature[4] = {'G', 'S', 'X', 'T'};
constexpr std::uint16_t kTailVersion = 1;
// The most bytes a tail may have; longer is damage.
constexpr std::size_t kMaxTailBytes = std::size_t{1} << 20;
// The most bytes of one text setting (UTF-8), and of one slot's characters.
constexpr std::size_t kMaxTailText = 16384;
constexpr std::size_t kMaxSlotCharacters = 64;

// The field tags.
enum TailTag : std::uint16_t {
  kTagCharacters = 1,  // per listed slot: slot (1), count C (1), C code points (4 each)
  kTagBaseline = 2,    // 2 bytes, 0 to 255: rows from a glyph's top to the baseline
  kTagSpacing = 3,     // 2 bytes, 0 to 255: columns between glyphs
  kTagFirstText = 4,   // tags 4 on: the texts of kTailTexts, UTF-8, no NUL
};

// The text settings, in tag order from kTagFirstText.
enum class TailText {
  kName,
  kFamily,
  kStyle,
  kVersion,
  kDesigner,
  kDesignerUrl,
  kCopyright,
  kLicence,     // an SPDX identifier
  kLicenceUrl,
  kDescription,
  kSample,
};
constexpr std::size_t kTailTextCount = 11;
struct TailTextInfo {
  TailText which;
  const char* key;    // its option without "--" ("designer-url")
  const char* label;  // as info shows it ("designer URL")
};
// One entry a text setting, in tag order.
extern const TailTextInfo kTailTexts[kTailTextCount];

// A set's settings. What is not set is absent; an absent slot's
// characters are code page 437's (slot 0, NUL, none).
struct FontTail {
  std::optional<int> baseline, spacing;
  std::array<std::string, kTailTextCount> texts;
  // Each slot's characters when they are not code page 437's: one code
  // point, several (one glyph for several characters), or none.
  std::array<std::optional<std::vector<char32_t>>, 256> chars;
  // Fields of a later version, kept as they came: (tag, data).
  std::vector<std::pair<std::uint16_t, std::string>> unknown;

  const std::string& text(TailText t) const { return texts[static_cast<std::size_t>(t)]; }
  std::string& text(TailText t) { return texts[static_cast<std::size_t>(t)]; }
  // Nothing set: the file gets no tail.
  bool empty() const;
};

// The characters slot `slot` stands for: the tail's, or code page 437's
// (none for slot 0).
std::vector<char32_t> SlotCharacters(const FontTail& tail, int slot);
// The slot that holds `cp`, the lowest when several do; -1 when none.
int SlotOf(const FontTail& tail, char32_t cp);
// The slot a character without a code of its own takes in a set (cut's and
// import's rule): the lowest from 1 on that `busy` (256 slots: holding a
// glyph, or needed by another character) leaves free; -1 when none is.
int LowestFreeSlot(const bool* busy);

// What the bytes after the records are.
enum class TailState { kNone, kGood, kDamaged };
struct TailRead {
  TailState state = TailState::kNone;
  std::string why;  // kDamaged: a few words saying what is wrong
  FontTail tail;    // kGood: the settings
};
// Reads the bytes after slot 255's record (`size` 0: no tail).
TailRead ReadFontTail(const unsigned char* data, std::size_t size);
// The tail's bytes for `tail`; none when it is empty. A text or a slot's
// characters beyond the limits above are the caller's to refuse first.
std::vector<unsigned char> BuildFontTail(const FontTail& tail);

}  // namespace core
