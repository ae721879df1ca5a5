// The pixel-edge tracer behind the TrueType export: for any mask, the
// contours fill exactly its pixels by TrueType's non-zero rule, with the
// inside on their right (winding 1 inside, 0 outside), corner points only,
// and no edge of the grid in two contours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

#include "core/pixel_outline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int w = 1 + data[0] % 24, h = 1 + data[1] % 24;
  std::vector<unsigned char> mask(static_cast<std::size_t>(w * h), 0);
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const std::size_t byte = 2 + i / 8;
    mask[i] = byte < size && (data[byte] >> (i % 8) & 1);
  }
  const std::vector<core::pixel_outline::Contour> contours = core::pixel_outline::Trace(w, h, mask);

  std::set<std::tuple<int, int, int, int>> edges;
  for (const core::pixel_outline::Contour& c : contours) {
    const std::size_t n = c.size();
    if (n < 4 || n % 2) __builtin_trap();
    for (std::size_t i = 0; i < n; ++i) {
      const core::pixel_outline::Point a = c[i], b = c[(i + 1) % n], next = c[(i + 2) % n];
      if (a.x < 0 || a.x > w || a.y < 0 || a.y > h) __builtin_trap();
      // Each edge straight, and the next one turns.
      if ((a.x != b.x) == (a.y != b.y)) __builtin_trap();
      if ((a.x == b.x) == (b.x == next.x)) __builtin_trap();
      const int steps = std::abs(b.x - a.x) + std::abs(b.y - a.y);
      const int dx = (b.x - a.x) / steps, dy = (b.y - a.y) / steps;
      for (int s = 0; s < steps; ++s) {
        const int x0 = a.x + dx * s, y0 = a.y + dy * s, x1 = x0 + dx, y1 = y0 + dy;
        if (!edges.insert({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}).second)
          __builtin_trap();
      }
    }
  }
  // The winding number at each pixel centre, from the vertical edges to its
  // right: an edge going down (y up) counts one.
  for (int r = 0; r < h; ++r)
    for (int col = 0; col < w; ++col) {
      int wind = 0;
      for (const core::pixel_outline::Contour& c : contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
          const core::pixel_outline::Point a = c[i], b = c[(i + 1) % c.size()];
          if (a.x != b.x || a.x <= col) continue;
          const int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
          if (r >= lo && r < hi) wind += b.y < a.y ? 1 : -1;
        }
      const bool inside = mask[static_cast<std::size_t>((h - 1 - r) * w + col)] != 0;
      if (wind != (inside ? 1 : 0)) __builtin_trap();
    }
  return 0;
}
