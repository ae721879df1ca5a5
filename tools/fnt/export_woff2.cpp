// WOFF2: the TrueType font compressed by Google's woff2 library.
#include <fcntl.h>
#include <unistd.h>
#include <woff2/encode.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

// Debian's woff2 library reports each glyf table it transforms on stderr;
// the tool says nothing on success, so that report goes nowhere.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::string ExportWoff2(const unsigned char* pal, Sprite* const* fonts, const ExportOptions& o) {
  const std::string ttf = ExportTtf(pal, fonts, o);
  const auto* data = reinterpret_cast<const std::uint8_t*>(ttf.data());
  std::size_t size = woff2::MaxWOFF2CompressedSize(data, ttf.size());
  std::vector<std::uint8_t> out(size);
  bool done;
  {
    QuietStderr quiet;
    done = woff2::ConvertTTFToWOFF2(data, ttf.size(), out.data(), &size);
  }
  if (!done) Fail(kFailed, "the woff2 library could not compress the font");
  return std::string(reinterpret_cast<const char*>(out.data()), size);
}

}  // namespace fnt
