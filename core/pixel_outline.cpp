#include "core/pixel_outline.h"

#include <cstddef>
#include <cstdint>

namespace core::pixel_outline {

namespace {

// Edge directions, numbered counter-clockwise: a right turn is one less.
enum : int { kEast = 0, kNorth = 1, kWest = 2, kSouth = 3 };
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

}  // namespace

std::vector<Contour> Trace(int w, int h, const std::vector<unsigned char>& mask) {
  // Pixel (c, r) in y-up rows: r 0 is the mask's bottom row.
  auto in = [&](int c, int r) {
    return c >= 0 && c < w && r >= 0 && r < h && mask[static_cast<std::size_t>((h - 1 - r) * w + c)] != 0;
  };
  const int vw = w + 1;
  // At each corner point, the edges that leave it: a bit per direction.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(vw) * static_cast<std::size_t>(h + 1), 0);
  auto at = [&](int x, int y) -> std::uint8_t& { return out[static_cast<std::size_t>(y * vw + x)]; };
  // Every edge between a pixel inside and one outside, directed so that the
  // inside lies on its right.
  for (int y = 0; y <= h; ++y)
    for (int c = 0; c < w; ++c) {
      const bool below = in(c, y - 1), above = in(c, y);
      if (below && !above) at(c, y) |= 1 << kEast;
      if (above && !below) at(c + 1, y) |= 1 << kWest;
    }
  for (int x = 0; x <= w; ++x)
    for (int r = 0; r < h; ++r) {
      const bool left = in(x - 1, r), right = in(x, r);
      if (right && !left) at(x, r) |= 1 << kNorth;
      if (left && !right) at(x, r + 1) |= 1 << kSouth;
    }

  // Where two pixels touch only at a corner, four edges meet; turning right
  // there keeps each pixel's contour to itself. Elsewhere one edge leaves.
  auto next = [](std::uint8_t edges, int from) {
    for (const int d : {(from + 3) % 4, from, (from + 1) % 4})
      if (edges & (1 << d)) return d;
    return -1;
  };

  std::vector<Contour> contours;
  for (int y = 0; y <= h; ++y)
    for (int x = 0; x <= w; ++x)
      while (at(x, y)) {
        // Walk from this point until the walk would take its first edge again.
        int first = 0;
        while (!(at(x, y) & (1 << first))) ++first;
        std::vector<Point> points;
        std::vector<int> dirs;
        int px = x, py = y, d = first;
        for (;;) {
          at(px, py) &= static_cast<std::uint8_t>(~(1 << d));
          points.push_back({px, py});
          dirs.push_back(d);
          px += kDx[d];
          py += kDy[d];
          if (px == x && py == y && next(static_cast<std::uint8_t>(at(px, py) | (1 << first)), d) == first) break;
          d = next(at(px, py), d);
        }
        // Only the corners: the points where the direction changes.
        Contour c;
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i)
          if (dirs[i] != dirs[(i + n - 1) % n]) c.push_back(points[i]);
        contours.push_back(std::move(c));
      }
  return contours;
}

}  // namespace core::pixel_outline
