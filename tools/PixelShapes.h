// Distances the content generators draw their pictures' shapes with (strokes as polylines with a
// width): shared by the generators that paint textures pixel by pixel.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Tools {

// The distance from (px, py) to the segment from a to b.
inline double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// A stroke through points, in a picture's pixels.
using Stroke = std::vector<std::array<double, 2>>;

// The distance from (px, py) to the nearest of `strokes`' lines (very large without any).
inline double StrokesDistance(double px, double py, const std::vector<Stroke>& strokes) {
  double d = 1e9;
  for (const Stroke& s : strokes)
    for (size_t i = 0; i + 1 < s.size(); ++i)
      d = std::min(d, SegmentDistance(px, py, s[i][0], s[i][1], s[i + 1][0], s[i + 1][1]));
  return d;
}

}  // namespace Tools
