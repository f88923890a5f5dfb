// RectTransformUtility: screen rays against rectangle planes.
#include "engine/ui/RectTransformUtility.h"

#include "engine/graphics/Camera.h"
#include "engine/math/Plane.h"

namespace QuarnEngine {

// Turns screen points into points on a rectangle's plane by casting a ray, and world points back
// into pixels. The calls build on each other: the containment test asks for the local point, which
// asks for the world point, which asks for the ray, and a failure at any stage comes back as
// false. A null camera is a valid input throughout and selects plain screen-pixel space. The Ref
// overloads at the end only unwrap their arguments.
Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, const Vector2& screenPoint) {
  if (cam) return cam->ScreenPointToRay(screenPoint);
  return Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3::forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* cam,
                                                              Vector3& worldPoint) {
  // Cleared before the first early return, so a caller that ignores the result reads zero and not
  // a stale point.
  worldPoint = Vector3::zero();
  if (!rect) return false;
  const Ray ray = ScreenPointToRay(cam, screenPoint);
  // The plane passes through the transform's position and takes its normal from the rotated back
  // axis, so a tilted rectangle is hit where it is really seen.
  const Plane plane(rect->rotation() * Vector3::back(), rect->position());
  float distance = 0.0f;
  // Without a camera the ray starts at z = -100: an unrotated rectangle at z = 0 is met at
  // distance 100, while one at z = -150 lies behind the start and fails.
  if (!plane.Raycast(ray, distance)) return false;
  worldPoint = ray.GetPoint(distance);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* cam,
                                                              Vector2& localPoint) {
  localPoint = Vector2::zero();
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
  const Vector3 local = rect->InverseTransformPoint(world);
  localPoint = Vector2(local.x, local.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        const Vector2& screenPoint,
                                                        const Camera* cam, const Vector4& offset) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  const Rect r = rect->rect();
  // The offset moves each edge inwards. With x from 0 to 100, offset.x = 10 and offset.z = 20,
  // local x passes from 10 to 80 inclusive.
  return local.x >= r.xMin() + offset.x && local.x <= r.xMax() - offset.z &&
         local.y >= r.yMin() + offset.y && local.y <= r.yMax() - offset.w;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint) {
  if (!cam) return Vector2(worldPoint.x, worldPoint.y);
  const Vector3 s = cam->WorldToScreenPoint(worldPoint);
  // The depth in s.z is dropped.
  return Vector2(s.x, s.y);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Ref<RectTransform>& rect,
                                                              const Vector2& screenPoint,
                                                              const Ref<Camera>& cam,
                                                              Vector2& localPoint) {
  // An empty camera Ref becomes nullptr and so means an overlay canvas, not an error; an empty
  // rect Ref ends in the false return of the pointer version.
  return ScreenPointToLocalPointInRectangle(rect.Get(), screenPoint, cam ? cam.Get() : nullptr,
                                            localPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const Ref<RectTransform>& rect,
                                                              const Vector2& screenPoint,
                                                              const Ref<Camera>& cam,
                                                              Vector3& worldPoint) {
  return ScreenPointToWorldPointInRectangle(rect.Get(), screenPoint, cam ? cam.Get() : nullptr,
                                            worldPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const Ref<RectTransform>& rect,
                                                        const Vector2& screenPoint,
                                                        const Ref<Camera>& cam) {
  return RectangleContainsScreenPoint(rect.Get(), screenPoint, cam ? cam.Get() : nullptr);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Ref<Camera>& cam,
                                                 const Vector3& worldPoint) {
  return WorldToScreenPoint(cam ? cam.Get() : nullptr, worldPoint);
}

}  // namespace QuarnEngine
