// OpenType and TrueType fonts through FreeType, at a size taken from the
// input's last byte: whatever is read is a sound font within the limits;
// whatever is refused says why.
#include <cstddef>
#include <cstdint>

#include "core/sfnt_font.h"
#include "fuzz/font_model_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  core::SfntRequest request;
  request.size = data[size - 1] % 40;
  request.first = 0x20, request.last = 0x24FF;
  core::BitmapFont font;
  std::string why;
  const bool read = core::ReadSfnt(data, size - 1, request, &font, &why);
  fuzz::CheckRead(read, font, why);
  return 0;
}
