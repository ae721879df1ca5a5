// The font file's tail reader: whatever it accepts builds into a tail that
// reads back to the same settings and builds to the same bytes again, and
// whatever it refuses says why. Each input is tried as it is and as the
// fields of a tail with a right length and checksum, so that the fields'
// reader is reached past the checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/font_tail.h"

namespace {

void Check(const std::uint8_t* data, std::size_t size) {
  const core::TailRead r = core::ReadFontTail(data, size);
  if (r.state == core::TailState::kDamaged) {
    if (r.why.empty()) __builtin_trap();
    return;
  }
  if ((r.state == core::TailState::kNone) != (size == 0)) __builtin_trap();
  const std::vector<unsigned char> built = core::BuildFontTail(r.tail);
  const core::TailRead again = core::ReadFontTail(built.data(), built.size());
  if (!built.empty() && again.state != core::TailState::kGood) __builtin_trap();
  if (again.tail.chars != r.tail.chars || again.tail.texts != r.tail.texts || again.tail.unknown != r.tail.unknown ||
      again.tail.baseline != r.tail.baseline || again.tail.spacing != r.tail.spacing)
    __builtin_trap();
  if (core::BuildFontTail(again.tail) != built) __builtin_trap();
}

void Put(std::vector<unsigned char>* out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(data, size);
  std::vector<unsigned char> tail(core::kTailSignature, core::kTailSignature + 4);
  Put(&tail, core::kTailVersion, 2);
  Put(&tail, static_cast<std::uint32_t>(size), 4);
  tail.insert(tail.end(), data, data + size);
  Put(&tail, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), tail.data(), static_cast<uInt>(tail.size()))), 4);
  Check(tail.data(), tail.size());
  return 0;
}
