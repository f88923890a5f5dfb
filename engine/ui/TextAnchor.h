// TextAnchor and RectOffset: the nine alignment positions in a rectangle (texts, layout
// children) and per-edge integer margins (layout padding).
#pragma once

namespace QuarnEngine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

// 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(TextAnchor anchor) {
  return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}
// 0 upper, 0.5 middle, 1 lower (measured downwards from the top).
inline float VerticalFractionFromTop(TextAnchor anchor) {
  return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  constexpr RectOffset() = default;
  constexpr RectOffset(int left_, int right_, int top_, int bottom_)
      : left(left_), right(right_), top(top_), bottom(bottom_) {}
  constexpr int horizontal() const noexcept { return left + right; }
  constexpr int vertical() const noexcept { return top + bottom; }
  friend constexpr bool operator==(const RectOffset&, const RectOffset&) = default;
};

}  // namespace QuarnEngine
