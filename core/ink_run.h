// The search for a run of ink columns: the width cutter's, on any picture.
#pragma once

#include <cstdint>
#include <functional>

namespace core {

// A run of adjacent ink columns, first to last, both included.
struct InkRun {
  bool found = false;
  std::int16_t first = 0, last = 0;
  int columns() const { return last - first + 1; }
};
// Whether column c holds ink in the rows being looked at.
using InkTest = std::function<bool(std::int16_t c)>;
// The width cutter's search on any picture: tests the columns from `from`
// upwards while below `end`, in ascending order, and stops at the first
// column without ink after the first ink column. Not found when no column
// tested held ink.
InkRun FindInkRun(std::int16_t from, std::int16_t end, const InkTest& ink);

}  // namespace core
