// Rect: an axis-aligned 2D rectangle by position (x, y = its minimum corner) and size.
// Width and height may be negative; xMin/xMax etc. then follow the stored corner, not the order.
#pragma once

#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

class Rect {
 public:
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float width, float height)
      : x_(x), y_(y), width_(width), height_(height) {}
  constexpr Rect(const Vector2& position, const Vector2& size)
      : x_(position.x), y_(position.y), width_(size.x), height_(size.y) {}

  static constexpr Rect zero() { return {}; }
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  void Set(float x, float y, float width, float height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
  }

  float x() const { return x_; }
  void SetX(float v) { x_ = v; }
  float y() const { return y_; }
  void SetY(float v) { y_ = v; }
  float width() const { return width_; }
  void SetWidth(float v) { width_ = v; }
  float height() const { return height_; }
  void SetHeight(float v) { height_ = v; }

  Vector2 position() const { return {x_, y_}; }
  void SetPosition(const Vector2& v) {
    x_ = v.x;
    y_ = v.y;
  }
  Vector2 size() const { return {width_, height_}; }
  void SetSize(const Vector2& v) {
    width_ = v.x;
    height_ = v.y;
  }
  Vector2 center() const { return {x_ + width_ / 2.0f, y_ + height_ / 2.0f}; }
  // Moves the rectangle so its centre is v (size kept).
  void SetCenter(const Vector2& v) {
    x_ = v.x - width_ / 2.0f;
    y_ = v.y - height_ / 2.0f;
  }
  Vector2 min() const { return {xMin(), yMin()}; }
  void SetMin(const Vector2& v) {
    SetXMin(v.x);
    SetYMin(v.y);
  }
  Vector2 max() const { return {xMax(), yMax()}; }
  void SetMax(const Vector2& v) {
    SetXMax(v.x);
    SetYMax(v.y);
  }

  float xMin() const { return x_; }
  // Moves the left edge and keeps the right edge.
  void SetXMin(float v) {
    float oldXMax = xMax();
    x_ = v;
    width_ = oldXMax - x_;
  }
  float yMin() const { return y_; }
  void SetYMin(float v) {
    float oldYMax = yMax();
    y_ = v;
    height_ = oldYMax - y_;
  }
  float xMax() const { return width_ + x_; }
  // Moves the right edge and keeps the left edge.
  void SetXMax(float v) { width_ = v - x_; }
  float yMax() const { return height_ + y_; }
  void SetYMax(float v) { height_ = v - y_; }

  // Min edges inclusive, max edges exclusive. With allowInverse, a rectangle of negative
  // width or height is tested as if it were flipped to positive.
  bool Contains(const Vector2& point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
  }
  bool Contains(const Vector3& point) const { return Contains(Vector2(point.x, point.y)); }
  bool Contains(const Vector3& point, bool allowInverse) const {
    if (!allowInverse) return Contains(point);
    return OrderMinMax(*this).Contains(point);
  }
  // True when the interiors share area (touching edges do not overlap).
  bool Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
           other.yMin() < yMax();
  }
  bool Overlaps(const Rect& other, bool allowInverse) const {
    if (!allowInverse) return Overlaps(other);
    return OrderMinMax(*this).Overlaps(OrderMinMax(other));
  }

  // Point at normalised coordinates (0, 0 = min corner, 1, 1 = max corner), clamped to the rect.
  static Vector2 NormalizedToPoint(const Rect& rect, const Vector2& normalizedRectCoordinates) {
    return {Mathf::Lerp(rect.x(), rect.xMax(), normalizedRectCoordinates.x),
            Mathf::Lerp(rect.y(), rect.yMax(), normalizedRectCoordinates.y)};
  }
  // Normalised coordinates of point, clamped to [0, 1].
  static Vector2 PointToNormalized(const Rect& rect, const Vector2& point) {
    return {Mathf::InverseLerp(rect.x(), rect.xMax(), point.x),
            Mathf::InverseLerp(rect.y(), rect.yMax(), point.y)};
  }

  // "(x:0.00, y:0.00, width:0.00, height:0.00)".
  std::string ToString() const;

  friend constexpr bool operator==(const Rect& a, const Rect& b) = default;

 private:
  static Rect OrderMinMax(Rect rect) {
    if (rect.xMin() > rect.xMax()) {
      float t = rect.xMin();
      rect.SetXMin(rect.xMax());
      rect.SetXMax(t);
    }
    if (rect.yMin() > rect.yMax()) {
      float t = rect.yMin();
      rect.SetYMin(rect.yMax());
      rect.SetYMax(t);
    }
    return rect;
  }

  float x_ = 0.0f;
  float y_ = 0.0f;
  float width_ = 0.0f;
  float height_ = 0.0f;
};

}  // namespace QuarnEngine
