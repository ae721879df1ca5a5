// WOFF2: the TrueType font compressed by Google's woff2 library.
#include <woff2/encode.h>

#include <cstdint>
#include <vector>

#include "tools/fnt/fnt.h"

namespace fnt {

std::string ExportWoff2(const Font& font, const ExportOptions& o) {
  const std::string ttf = ExportTtf(font, o);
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
  return std::string(reinterpret_cast<const char*>(out.data()), size);
}

}  // namespace fnt
