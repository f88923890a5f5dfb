// PhysicsRaycaster and Physics2DRaycaster: collider hits along the pointer's camera ray.
#include "engine/ui/raycast/PhysicsRaycaster.h"
#include "engine/ui/detail/FastCast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/raycast/Physics2DQuery.h"

namespace QuarnEngine::EventSystems {

// Both casters turn the pointer position into a camera ray, query the colliders along it and
// append one result per hit. They share the camera choice, the layer mask and the ray setup, and
// differ in the physics query and in how hits are ordered. The camera is looked up on each call,
// first on this object and then as the main camera, which may be null; the mask and the ray setup
// both handle that case.
Camera* PhysicsRaycaster::eventCamera() const {
  if (GameObject* go = gameObjectPtr()) {
    for (const auto& c : go->components()) {
      if (auto* cam = UIDetail::FastCast<Camera>(c.get()); cam && !cam->IsDestroyed()) return cam;
    }
  }
  return Camera::main().Get();
}

int32_t PhysicsRaycaster::finalEventMask() const {
  Camera* cam = eventCamera();
  // Without a camera the mask is empty, so no layer matches.
  return cam ? (cam->cullingMask() & eventMask_) : 0;
}

// Fills ray and distance only when it returns true, so callers must stop on false. A missing
// camera also gives false.
bool PhysicsRaycaster::ComputeRayAndDistance(const PointerEventData& eventData, Ray& ray,
                                             float& distance) const {
  Camera* cam = eventCamera();
  if (!cam) return false;
  const Vector2 pos = eventData.position();
  const Rect pixels = cam->pixelRect();
  if (pos.x < pixels.xMin() || pos.x > pixels.xMax() || pos.y < pixels.yMin() ||
      pos.y > pixels.yMax())
    return false;
  ray = cam->ScreenPointToRay(pos);
  const float z = ray.direction().z;
  // A slanted ray needs more length to cover the clip depth along world z: with near 1, far 101
  // and a direction z of 0.8 the reach is 100 / 0.8 = 125. A ray without z movement gets an
  // unlimited reach instead of a division by zero.
  distance = Mathf::Approximately(0.0f, z)
                 ? Mathf::Infinity
                 : std::fabs((cam->farClipPlane() - cam->nearClipPlane()) / z);
  return true;
}

void PhysicsRaycaster::Raycast(PointerEventData& eventData,
                               std::vector<RaycastResult>& resultAppendList) {
  Ray ray;
  float distance = 0.0f;
  if (!ComputeRayAndDistance(eventData, ray, distance)) return;
  std::vector<RaycastHit> hits = Physics::RaycastAll(ray, distance, finalEventMask());
  // Sorting must come before the cut below, so that the limit keeps the nearest hits.
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance() < b.distance(); });
  if (maxRayIntersections_ > 0 && static_cast<int>(hits.size()) > maxRayIntersections_) {
    hits.resize(static_cast<size_t>(maxRayIntersections_));
  }
  for (const RaycastHit& hit : hits) {
    // Hits without a collider have no object to report. They are skipped after the cut, so they
    // still count toward the limit.
    if (!hit.collider()) continue;
    RaycastResult result;
    result.gameObject = hit.collider()->gameObject();
    result.module = RefOf<BaseRaycaster>(this);
    result.distance = hit.distance();
    result.worldPosition = hit.point();
    result.worldNormal = hit.normal();
    result.screenPosition = eventData.position();
    result.index = static_cast<float>(resultAppendList.size());
    resultAppendList.push_back(std::move(result));
  }
}

void Physics2DRaycaster::Raycast(PointerEventData& eventData,
                                 std::vector<RaycastResult>& resultAppendList) {
  Ray ray;
  float distance = 0.0f;
  if (!ComputeRayAndDistance(eventData, ray, distance)) return;
  // No sort is needed, as these hits all have the same distance. The limit then keeps whichever
  // colliders the query listed first.
  auto hits = UIInternal::Physics2DQuery::RayIntersectionAll(ray, distance, finalEventMask());
  if (maxRayIntersections() > 0 && static_cast<int>(hits.size()) > maxRayIntersections()) {
    hits.resize(static_cast<size_t>(maxRayIntersections()));
  }
  for (const auto& hit : hits) {
    if (!hit.gameObject) continue;
    RaycastResult result;
    result.gameObject = hit.gameObject;
    result.module = RefOf<BaseRaycaster>(this);
    result.distance = hit.distance;
    result.worldPosition = hit.point;
    result.worldNormal = hit.normal;
    result.screenPosition = eventData.position();
    result.index = static_cast<float>(resultAppendList.size());
    // With equal distances, the sprite's sorting order is what tells overlapping objects apart.
    // Objects without a sprite renderer keep the result's default order.
    if (auto sr = hit.gameObject->GetComponent<SpriteRenderer>())
      result.sortingOrder = sr->sortingOrder();
    resultAppendList.push_back(std::move(result));
  }
}

}  // namespace QuarnEngine::EventSystems
