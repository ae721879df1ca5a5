// The emulated monitor on the page's canvas: 320 x 240 canvas pixels, one a
// screen pixel, scaled by the page with crisp edges. Only the rows that
// changed since the last show are turned into colours and sent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine/frame_watcher.h"

namespace host {

class WebScreen {
 public:
  // Sends what changed since the last show() to the canvas; whether
  // anything was sent.
  bool show();
  // The canvas lost what it showed: the next show() sends every row.
  void invalidate() { watcher_.forget(); }

 private:
  vga::FrameWatcher watcher_;
  std::vector<std::uint8_t> changed_;
  std::vector<std::uint8_t> indices_;  // one row, scanned out
  std::vector<std::uint32_t> rgba_;    // the rows sent, as the canvas takes them
};

}  // namespace host
