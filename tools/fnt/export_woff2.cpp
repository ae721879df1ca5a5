// WOFF2: the TrueType font compressed by Google's woff2 library, made
// plausible for the decoders browsers use and checked by the library's own.
#include <woff2/decode.h>
#include <woff2/encode.h>
#include <woff2/output.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

// The WOFF2 header's fields that say how long the file is and where its
// private data block lies.
constexpr std::size_t kLengthAt = 8, kTotalSfntSizeAt = 16, kPrivOffsetAt = 40, kPrivLengthAt = 44;
// The decoders (OTS in the browsers, the woff2 library's own) refuse a font
// that inflates more than 100 times its file's length as implausible; a
// repetitive set (256 checkerboards, a long name) compresses further. The
// file is made long enough with a private data block of zeros, which
// readers skip, so that it inflates at most this many times.
constexpr std::uint32_t kMostInflation = 96;

std::uint32_t Get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

void Put32(std::string* b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) (*b)[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

void MakePlausible(std::string* woff2) {
  const std::uint32_t sfnt = Get32(*woff2, kTotalSfntSizeAt);
  const std::size_t least = (sfnt + kMostInflation - 1) / kMostInflation;
  if (woff2->size() >= least) return;
  // The block starts on a 4-byte boundary and runs to one.
  woff2->resize((woff2->size() + 3) / 4 * 4, '\0');
  const std::size_t at = woff2->size();
  woff2->resize((least + 3) / 4 * 4, '\0');
  Put32(woff2, kPrivOffsetAt, static_cast<std::uint32_t>(at));
  Put32(woff2, kPrivLengthAt, static_cast<std::uint32_t>(woff2->size() - at));
  Put32(woff2, kLengthAt, static_cast<std::uint32_t>(woff2->size()));
}

}  // namespace

std::string ExportWoff2(core::Sprite* const* fonts, const ExportOptions& o) {
  const std::string ttf = ExportTtf(fonts, o);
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
  MakePlausible(&woff2);

  // What the library's decoder, which browsers' OTS shares, refuses is not
  // written.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(woff2.data());
  std::string back;
  woff2::WOFF2StringOut decoded(&back);
  // The font it gives back is about the TrueType font's size.
  decoded.SetMaxSize(std::max(woff2::kDefaultMaxSize, 2 * ttf.size()));
  bool read;
  {
    const QuietStderr quiet;
    read = woff2::ConvertWOFF2ToTTF(bytes, woff2.size(), &decoded);
  }
  if (!read)
    Fail(kFailed, "the woff2 library's decoder, as the browsers', refuses this set's WOFF2; its TrueType export "
                  "(--format ttf) works");
  return woff2;
}

}  // namespace fnt
