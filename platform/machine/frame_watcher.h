// Which rows of the picture on the monitor changed: what a host that shows
// the frame needs so that it redraws only those. A frame counts as changed
// where its pixels do, not where memory was written: a box drawn and undrawn
// between two looks is no change. Only rows that hold an offset written
// since the last look are compared; the video memory keeps one record of
// that, so one watcher at a time (the window's) gives whole answers.
#pragma once

#include <cstdint>
#include <vector>

namespace vga {

class FrameWatcher {
 public:
  // Compares the frame with the one at the last look, and keeps it. Sets
  // changed[row] (height() entries) for the rows that differ; every row at
  // the first look, after forget(), and after a change of the mode, of the
  // registers that place the rows, or of the palette. The number of rows
  // set.
  int look(std::vector<std::uint8_t>* changed);
  // The next look reports every row (the host lost what it showed).
  void forget() { known_ = false; }

 private:
  struct Registers {
    int width = 0, height = 0, row_bytes = 0, line_compare = 0;
    unsigned start = 0;
    bool operator==(const Registers&) const = default;
  };
  bool known_ = false;
  std::uint64_t generation_ = 0, palette_ = 0;
  Registers registers_;
  std::vector<std::uint8_t> kept_;  // each row's bytes, plane after plane
};

}  // namespace vga
