// Name plates over balls, as boxes on the screen, and the two moves that keep them readable: a
// plate that would reach past the screen's side slides back in, and one slid onto another plate
// rises above it. The race's plates (world-space canvases, in pixels) and the snowball race's
// (screen-space UI, in the root canvas's units) both place theirs with these.
#pragma once

#include <algorithm>

namespace Game {

struct ScreenBox {
  // Empty until a point is added.
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;

  bool Empty() const { return x0 > x1; }
  void Add(float x, float y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  ScreenBox Moved(float dx, float dy) const { return {x0 + dx, x1 + dx, y0 + dy, y1 + dy}; }
  bool Overlaps(const ScreenBox& o) const {
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
};

// The slide along one axis that brings [lo, hi] inside [min + margin, max - margin]; a span wider
// than that is centred.
inline float SlideInside(float lo, float hi, float min, float max, float margin) {
  if (hi - lo > max - min - 2 * margin) return (min + max) / 2 - (lo + hi) / 2;
  if (lo < min + margin) return min + margin - lo;
  if (hi > max - margin) return max - margin - hi;
  return 0.0f;
}

// How far `box` rises until `overlapsAny(box moved up)` is false: steps of 1.1 times its height,
// at most four, and none that would take its top past `top`.
template <typename OverlapsAny>
float RiseClear(const ScreenBox& box, float top, OverlapsAny&& overlapsAny) {
  float rise = 0;
  for (int step = 0; step < 4; ++step) {
    const ScreenBox at = box.Moved(0, rise);
    if (!overlapsAny(at) || at.y1 + (at.y1 - at.y0) > top) break;
    rise += (box.y1 - box.y0) * 1.1f;
  }
  return rise;
}

}  // namespace Game
