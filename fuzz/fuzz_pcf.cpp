// The PCF reader: whatever it accepts is a sound font within the limits;
// whatever it refuses says why.
#include <cstddef>
#include <cstdint>

#include "core/pcf_font.h"
#include "fuzz/font_model_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::BitmapFont font;
  std::string why;
  const bool read = core::ReadPcf(data, size, &font, &why);
  fuzz::CheckRead(read, font, why);
  return 0;
}
