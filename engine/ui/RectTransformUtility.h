// RectTransformUtility: conversions between screen points and points of a RectTransform's plane,
// and the point-in-rectangle test the event system uses.
#pragma once

#include "engine/core/RectTransform.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace QuarnEngine {

class Camera;

// `cam` is the camera the rectangle is seen through: null for an overlay canvas (whose world
// space is screen pixels). Screen points are pixels, origin bottom left.
class RectTransformUtility {
 public:
  // The ray through a screen point: from the camera, or (null camera) straight along +z from
  // 100 units in front of the screen plane.
  static Ray ScreenPointToRay(const Camera* cam, const Vector2& screenPoint);
  // Where the screen point's ray meets the rectangle's plane, in world space. False (and
  // worldPoint zero) when the ray runs parallel to the plane or the plane lies behind it.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                 const Vector2& screenPoint, const Camera* cam,
                                                 Vector3& worldPoint);
  // The same point in the rectangle's local space (x, y). False as above.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                 const Vector2& screenPoint, const Camera* cam,
                                                 Vector2& localPoint);
  // True when the screen point falls inside the rectangle (edges included); `offset` (left,
  // bottom, right, top) shrinks the rectangle (negative values grow it).
  static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                           const Camera* cam = nullptr,
                                           const Vector4& offset = Vector4::zero());
  // A world point to screen pixels (null camera: x and y of the point).
  static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);

  // Ref conveniences.
  static bool ScreenPointToLocalPointInRectangle(const Ref<RectTransform>& rect,
                                                 const Vector2& screenPoint, const Ref<Camera>& cam,
                                                 Vector2& localPoint);
  static bool ScreenPointToWorldPointInRectangle(const Ref<RectTransform>& rect,
                                                 const Vector2& screenPoint, const Ref<Camera>& cam,
                                                 Vector3& worldPoint);
  static bool RectangleContainsScreenPoint(const Ref<RectTransform>& rect,
                                           const Vector2& screenPoint,
                                           const Ref<Camera>& cam = nullptr);
  static Vector2 WorldToScreenPoint(const Ref<Camera>& cam, const Vector3& worldPoint);
};

}  // namespace QuarnEngine
