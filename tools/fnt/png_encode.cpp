// The exports' pictures through the one PNG writer; a failure ends the command.
#include "tools/fnt/fnt.h"

namespace fnt {

std::string EncodePng(const core::PngImage& image, const core::PngCompression& compression) {
  std::string out, why;
  if (!core::EncodePng(image, compression, &out, &why)) Fail(kFailed, "%s", why.c_str());
  return out;
}

}  // namespace fnt
