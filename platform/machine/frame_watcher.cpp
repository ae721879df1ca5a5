/*
 * Finds the rows whose pixels changed by comparing video memory with a kept copy of the frame.
 * look() first rules out whole frames through the generation counters and the written range, then
 * single rows through that range, and only then compares bytes plane by plane. What differs is
 * copied into kept_ for the next look.
 */
#include "platform/machine/frame_watcher.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/vga.h"

namespace vga {

int FrameWatcher::look(std::vector<std::uint8_t>* changed) {
  const int h = height(), quads = width() / kPlanes;
  changed->assign(static_cast<std::size_t>(std::max(h, 0)), 0);
  if (!in_graphics_mode() || h <= 0 || quads <= 0) {
    known_ = false;
    return 0;
  }
  const Registers now{width(), h, row_bytes(), line_compare(), start_address()};
  const bool all = !known_ || now != registers_ || palette_generation() != palette_;
  // Only rows that hold an offset written since the last look can differ.
  unsigned low = 0, high = 0;
  // Taking the range empties it, so it is taken even when every row will be reported anyway.
  const bool written = take_written(&low, &high);
  if (!all && (display_generation() == generation_ || !written)) {
    generation_ = display_generation();
    return 0;
  }
  known_ = true;
  generation_ = display_generation();
  palette_ = palette_generation();
  registers_ = now;
  const std::size_t row_size = static_cast<std::size_t>(kPlanes) * static_cast<std::size_t>(quads);
  kept_.resize(row_size * static_cast<std::size_t>(h));
  int count = 0;
  for (int row = 0; row < h; ++row) {
    std::uint8_t* kept = kept_.data() + row_size * static_cast<std::size_t>(row);
    const unsigned first = row_base(row) % kPlaneBytes;
    // A row may run past the end of a plane and on from its start.
    const std::size_t head = std::min<std::size_t>(static_cast<std::size_t>(quads), kPlaneBytes - first);
    const std::size_t tail = static_cast<std::size_t>(quads) - head;
    // With first 65500 and 80 quads, head is 36 and tail 44: the row is touched when high reaches
    // 65500 or low is below 44.
    const bool touched = (first <= high && first + head - 1 >= low) || (tail > 0 && low < tail);
    if (!all && !touched) continue;
    bool differs = all;
    for (int p = 0; p < kPlanes; ++p) {
      std::uint8_t* to = kept + static_cast<std::size_t>(p) * static_cast<std::size_t>(quads);
      // Once one plane differs, the later ones are copied without a comparison.
      if (!differs && std::memcmp(to, memory[p] + first, head) == 0 &&
          (tail == 0 || std::memcmp(to + head, memory[p], tail) == 0))
        continue;
      differs = true;
      std::memcpy(to, memory[p] + first, head);
      if (tail) std::memcpy(to + head, memory[p], tail);
    }
    if (differs) {
      (*changed)[static_cast<std::size_t>(row)] = 1;
      ++count;
    }
  }
  return count;
}

}  // namespace vga
