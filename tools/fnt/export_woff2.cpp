// WOFF2: the TrueType font compressed by Google's woff2 library, made
// plausible for the decoder browsers use.
#include <woff2/encode.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

// The WOFF2 header's fields: the file's length, the font's, and where the
// private data block lies; then the table directory.
constexpr std::size_t kLengthAt = 8, kNumTablesAt = 12, kTotalSfntSizeAt = 16, kPrivOffsetAt = 40,
                      kPrivLengthAt = 44, kDirectoryAt = 48;
// OTS, the browsers' sanitizer, refuses a font that inflates to more than
// 30 MiB, and one whose tables inflate more than 100 times the file's
// length as implausible; a repetitive set (256 checkerboards, a long name)
// compresses further.
constexpr std::uint32_t kMostFontBytes = 30 * 1024 * 1024, kMostInflation = 100;

std::uint32_t Get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

void Put32(std::string* b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) (*b)[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A UIntBase128 of the directory at *at.
std::uint64_t Base128(const std::string& b, std::size_t* at) {
  std::uint64_t v = 0;
  for (int i = 0; i < 5 && *at < b.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(b[(*at)++]);
    v = v << 7 | (c & 0x7f);
    if (!(c & 0x80)) break;
  }
  return v;
}

// What the tables inflate to, as the decoder counts it: each table's
// transformed length where it is transformed (glyf and loca unless their
// transform is the null one, any other table when it has one), else its own.
std::uint64_t InflatedTables(const std::string& b) {
  constexpr unsigned kGlyf = 10, kLoca = 11, kArbitraryTag = 63;
  std::size_t at = kDirectoryAt;
  std::uint64_t total = 0;
  for (unsigned i = 0, n = static_cast<unsigned char>(b[kNumTablesAt]) << 8 | static_cast<unsigned char>(b[kNumTablesAt + 1]);
       i < n && at < b.size(); ++i) {
    const unsigned flags = static_cast<unsigned char>(b[at++]), tag = flags & 63, version = flags >> 6;
    if (tag == kArbitraryTag) at += 4;
    const std::uint64_t length = Base128(b, &at);
    const bool transformed = tag == kGlyf || tag == kLoca ? version != 3 : version != 0;
    total += transformed ? Base128(b, &at) : length;
  }
  return total;
}

// Makes the file long enough with a private data block of zeros, which
// readers skip, that its tables inflate at most 100 times its length.
void MakePlausible(std::string* woff2) {
  const std::uint64_t inflated = std::max<std::uint64_t>(InflatedTables(*woff2), Get32(*woff2, kTotalSfntSizeAt));
  const std::size_t least = static_cast<std::size_t>((inflated + kMostInflation - 1) / kMostInflation);
  if (woff2->size() >= least) return;
  // The block starts on a 4-byte boundary and runs to one.
  woff2->resize((woff2->size() + 3) / 4 * 4, '\0');
  const std::size_t at = woff2->size();
  woff2->resize((least + 3) / 4 * 4, '\0');
  Put32(woff2, kPrivOffsetAt, static_cast<std::uint32_t>(at));
  Put32(woff2, kPrivLengthAt, static_cast<std::uint32_t>(woff2->size() - at));
  Put32(woff2, kLengthAt, static_cast<std::uint32_t>(woff2->size()));
}

// The browsers' sanitizer takes no font that inflates past 30 MiB: such a
// WOFF2 is not written.
void TooLargeForBrowsers(std::size_t font_bytes) {
  if (font_bytes > kMostFontBytes)
    Fail(kFailed,
         "the WOFF2 font would inflate to %zu bytes, past the %u (30 MiB) that browsers take: fewer or smaller "
         "glyphs fit; its TrueType export (--format ttf) works",
         font_bytes, kMostFontBytes);
}

}  // namespace

std::string ExportWoff2(const Font& font, const ExportOptions& o) {
  const std::string ttf = ExportTtf(font, o);
  TooLargeForBrowsers(ttf.size());
  const auto* data = reinterpret_cast<const std::uint8_t*>(ttf.data());
  std::size_t size = woff2::MaxWOFF2CompressedSize(data, ttf.size());
  std::vector<std::uint8_t> out(size);
  bool done;
  {
    // Debian's woff2 library reports each glyf table it transforms on
    // stderr; the tool says nothing on success, so that report goes nowhere.
    const QuietStderr quiet;
    done = woff2::ConvertTTFToWOFF2(data, ttf.size(), out.data(), &size);
  }
  // The font is this tool's own, sound TrueType: the library refuses it
  // only when its compressor cannot get the memory it needs.
  if (!done) Fail(kFailed, "out of memory (compression): the woff2 library could not compress the font");
  std::string woff2(reinterpret_cast<const char*>(out.data()), size);
  TooLargeForBrowsers(Get32(woff2, kTotalSfntSizeAt));
  MakePlausible(&woff2);
  return woff2;
}

}  // namespace fnt
