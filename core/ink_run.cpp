/*
 * Scans columns through a callback and returns the first unbroken run of ink within the range
 * searched.
 */
#include "core/ink_run.h"

namespace core {

InkRun FindInkRun(std::int16_t from, std::int16_t end, const InkTest& ink) {
  InkRun run;
  std::int16_t Once = 0;
  std::int16_t FoundX = 0, FoundX1 = 0;
  for (std::int16_t PosX = from; PosX < end; ++PosX) {
    const bool flag = ink(PosX);
    if (flag) {
      if (Once == 0) {
        FoundX = static_cast<std::int16_t>(PosX - 1);
        Once = 1;
      }
      FoundX1 = static_cast<std::int16_t>(PosX + 1);
    } else if (Once == 1) {
      break;  // the run has ended
    }
  }
  if (Once == 0) return run;
  run.found = true;
  // With ink in columns 3 and 4, FoundX is 2 and FoundX1 is 5, one outside each end, so the run is
  // 3 to 4.
  run.first = static_cast<std::int16_t>(FoundX + 1);
  run.last = static_cast<std::int16_t>(FoundX1 - 1);
  return run;
}

}  // namespace core
