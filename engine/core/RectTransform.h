// RectTransform: the Transform of UI objects: a rectangle placed by anchors (fractions of the
// parent's rectangle), a pivot, an anchored position and a size delta.
#pragma once

#include <array>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

// Layout rules (all in the parent's local space, parent rect = parent RectTransform's rect, or a
// zero rect at the origin when the parent is no RectTransform):
//   size            = (anchorMax - anchorMin) * parentSize + sizeDelta
//   rect            = (-pivot * size, size)                 (relative to this pivot)
//   localPosition.xy = parentRect.min + parentSize * lerp(anchorMin, anchorMax, pivot)
//                      + anchoredPosition
// anchoredPosition is kept when the parent's rect changes (children follow their anchors); a
// local or world position written directly is turned back into anchoredPosition.
// Adding a RectTransform to a GameObject replaces its Transform (placement and children kept).
class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  RectTransform();
  RectTransform(const RectTransform& other) = default;

  const Vector2& anchorMin() const noexcept { return anchorMin_; }
  void SetAnchorMin(const Vector2& value);
  const Vector2& anchorMax() const noexcept { return anchorMax_; }
  void SetAnchorMax(const Vector2& value);
  const Vector2& pivot() const noexcept { return pivot_; }
  // Keeps anchoredPosition (the rectangle moves around the new pivot).
  void SetPivot(const Vector2& value);
  const Vector2& anchoredPosition() const noexcept { return anchoredPosition_; }
  void SetAnchoredPosition(const Vector2& value);
  Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(const Vector3& value);
  const Vector2& sizeDelta() const noexcept { return sizeDelta_; }
  void SetSizeDelta(const Vector2& value);
  // Lower-left corner of the rectangle relative to the lower-left anchor.
  Vector2 offsetMin() const;
  void SetOffsetMin(const Vector2& value);
  // Upper-right corner relative to the upper-right anchor.
  Vector2 offsetMax() const;
  void SetOffsetMax(const Vector2& value);

  // The rectangle in this transform's local space. Cached: recomputed only after some
  // RectTransform's anchors, pivot, size or parent changed.
  Rect rect() const;
  // The parent's rectangle (zero rect when the parent is no RectTransform).
  Rect parentRect() const;
  // Sets sizeDelta so that the size along `axis` becomes `size` with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors both ends of an axis to one parent edge, `inset` from it, with the given size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Corners in order bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;
  void GetLocalCorners(Vector3 (&corners)[4]) const;
  void GetWorldCorners(Vector3 (&corners)[4]) const;
  // The axis-aligned world box around the four world corners. Cached until the rect or the
  // world placement changes, so a pointer ray cast can reject most rectangles with it.
  // Advances whenever any RectTransform's rectangle inputs or parent change (for caches).
  static uint64_t rectEpoch() noexcept { return rectEpoch_; }
  void GetWorldBounds(Vector3& min, Vector3& max) const {
    if (cache_.boundsEpoch != rectEpoch_ || cache_.boundsVersion != changeVersion())
      RefreshWorldBounds();
    min = cache_.boundsMin;
    max = cache_.boundsMax;
  }

 protected:
  void OnLocalPositionWritten() override;
  void OnParentChangedInternal() override;

 private:
  void ApplyLayout();         // localPosition from anchoredPosition, then children
  void ChildrenFollowRect();  // parent rect changed: child RectTransforms re-apply layout
  void AnchoredFromLocal();   // anchoredPosition from the current localPosition
  void RefreshWorldBounds() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0.0f, 0.0f};
  Vector2 sizeDelta_{100.0f, 100.0f};

  // Rectangles depend on the whole parent chain; one counter that every change of any
  // RectTransform's rectangle inputs (or parent) advances stamps every cached rect, so a stale
  // one is never read. The world box of the corners is valid while the counter and the
  // placement's changeVersion() are those it was made at. A copy starts with nothing cached.
  struct Cache {
    Rect rect;
    uint64_t rectEpoch = 0;
    Vector3 boundsMin, boundsMax;
    uint64_t boundsEpoch = 0;
    uint64_t boundsVersion = 0;
    Cache() = default;
    Cache(const Cache&) {}
    Cache& operator=(const Cache&) {
      rectEpoch = boundsEpoch = 0;
      return *this;
    }
  };
  static inline uint64_t rectEpoch_ = 1;
  mutable Cache cache_;
};

}  // namespace QuarnEngine
