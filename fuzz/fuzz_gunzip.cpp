// Unpacking gzip: never more than the limit, nothing kept on a refusal, and
// a refusal always says why.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/gunzip.h"
#include "fuzz/font_model_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMost = 1 << 20;
  std::string out, why;
  const core::GunzipResult r = core::Gunzip(data, size, kMost, &out, &why);
  fuzz::Check(out.size() <= kMost);
  if (r != core::GunzipResult::kOk) {
    fuzz::Check(out.empty());
    fuzz::Check(r != core::GunzipResult::kBad || !why.empty());
  }
  return 0;
}
