// The outline of a pixel mask traced along the pixels' edges: closed
// contours of integer corner points, no point in the middle of a straight
// run, each contour with the inside on its right (y up), so that outer
// contours run clockwise and holes counter-clockwise, as TrueType wants.
#pragma once

#include <vector>

namespace core::pixel_outline {

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};
using Contour = std::vector<Point>;

// `mask` holds w x h bytes, row by row from the top; a byte other than 0 is
// inside. Points are in pixels with y up: (0, 0) is the mask's bottom-left
// corner, (w, h) its top-right. Pixels that touch only at a corner belong to
// separate contours that meet at that point.
std::vector<Contour> Trace(int w, int h, const std::vector<unsigned char>& mask);

}  // namespace core::pixel_outline
