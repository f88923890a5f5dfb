// Physics: the static settings and queries, forwarded to the module's scene.
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"

namespace QuarnEngine {

using PhysicsInternal::PhysicsScene;

// Gives static access to the one scene returned by PhysicsScene::Get(), keeping no state of its
// own. The ray and sphere overloads funnel into RaycastQuery and SphereCastQuery, whose flag
// separates closest-hit calls from those that collect every hit. Overlap calls pass the scene
// either a vector to fill or the caller's fixed buffer. Settings go to the scene too, except the
// layer pairs, which live in LayerCollisionMatrix.
Vector3 Physics::gravity() {
  return PhysicsScene::Get().gravity();
}
void Physics::SetGravity(const Vector3& value) {
  PhysicsScene::Get().SetGravity(value);
}
bool Physics::queriesHitTriggers() {
  return PhysicsScene::Get().queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool value) {
  PhysicsScene::Get().SetQueriesHitTriggers(value);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // The pair is stored in the engine core's 3D matrix, not in PhysicsScene.
  LayerCollisionMatrix::Get3D().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return LayerCollisionMatrix::Get3D().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SyncTransforms() {
  PhysicsScene::Get().Sync();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int32_t layerMask, QueryTriggerInteraction qti) {
  // This form needs a hit record only to reach the overload that does the work; the record is
  // dropped and just the yes or no is returned.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance, int32_t layerMask, QueryTriggerInteraction qti) {
  std::vector<RaycastHit> hits;
  // Passing true asks for the closest hit only, which is why front() below is the answer.
  PhysicsScene::Get().RaycastQuery(origin, direction, maxDistance, layerMask, qti, true, hits);
  if (hits.empty()) {
    // A miss overwrites the caller's record, so a result from an earlier cast can't be mistaken
    // for this one.
    hitInfo = RaycastHit();
    return false;
  }
  hitInfo = hits.front();
  return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction qti) {
  return Raycast(ray.origin(), ray.direction(), maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction qti) {
  return Raycast(ray.origin(), ray.direction(), hitInfo, maxDistance, layerMask, qti);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction qti) {
  std::vector<RaycastHit> hits;
  // Passing false collects every hit along the ray instead of stopping at the closest.
  PhysicsScene::Get().RaycastQuery(origin, direction, maxDistance, layerMask, qti, false, hits);
  return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction qti) {
  return RaycastAll(ray.origin(), ray.direction(), maxDistance, layerMask, qti);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             int32_t layerMask, QueryTriggerInteraction qti) {
  // The query writes to a vector, so hits are gathered here first and then copied into the
  // caller's span.
  std::vector<RaycastHit> hits;
  PhysicsScene::Get().RaycastQuery(ray.origin(), ray.direction(), maxDistance, layerMask, qti,
                                   false, hits);
  // Hits come nearest first, so cutting the list keeps the nearest: 5 hits and room for 3 copies
  // the first 3 and returns 3. Entries of results beyond the returned count keep their old
  // contents and must not be read as hits.
  size_t n = std::min(hits.size(), results.size());
  std::copy_n(hits.begin(), n, results.begin());
  return static_cast<int>(n);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hitInfo,
                       int32_t layerMask, QueryTriggerInteraction qti) {
  // The difference serves as the direction without being normalised, since a ray cast accepts any
  // length, and its magnitude limits the cast to the segment. From (0, 0, 0) to (3, 0, 4) the
  // limit is 5. When start equals end the direction is zero, so nothing is hit and hitInfo is
  // cleared.
  Vector3 d = end - start;
  return Raycast(start, d, hitInfo, d.magnitude(), layerMask, qti);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                         QueryTriggerInteraction qti) {
  std::vector<RaycastHit> hits;
  // Follows the same pattern as the ray cast: true requests the closest hit, and a miss resets
  // hitInfo.
  PhysicsScene::Get().SphereCastQuery(origin, radius, direction, maxDistance, layerMask, qti, true,
                                      hits);
  if (hits.empty()) {
    hitInfo = RaycastHit();
    return false;
  }
  hitInfo = hits.front();
  return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, float maxDistance, int32_t layerMask,
                         QueryTriggerInteraction qti) {
  RaycastHit hit;
  return SphereCast(ray.origin(), radius, ray.direction(), hit, maxDistance, layerMask, qti);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hitInfo, float maxDistance,
                         int32_t layerMask, QueryTriggerInteraction qti) {
  return SphereCast(ray.origin(), radius, ray.direction(), hitInfo, maxDistance, layerMask, qti);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius,
                                               const Vector3& direction, float maxDistance,
                                               int32_t layerMask, QueryTriggerInteraction qti) {
  std::vector<RaycastHit> hits;
  // With false, each collider the sweep meets is reported, not just the first.
  PhysicsScene::Get().SphereCastQuery(origin, radius, direction, maxDistance, layerMask, qti, false,
                                      hits);
  return hits;
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const Vector3& position, float radius,
                                                  int32_t layerMask, QueryTriggerInteraction qti) {
  std::vector<Ref<Collider>> found;
  // The empty span and the vector pointer tell the query to append to found, which has no size
  // limit; the returned count is not needed because the vector carries it.
  PhysicsScene::Get().OverlapSphereQuery(position, radius, layerMask, qti, {}, &found);
  return found;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius,
                                   std::span<Ref<Collider>> results, int32_t layerMask,
                                   QueryTriggerInteraction qti) {
  // Here the roles are swapped: the span receives the colliders, the null pointer means no vector,
  // and the returned count tells the caller how many entries are valid.
  return PhysicsScene::Get().OverlapSphereQuery(position, radius, layerMask, qti, results, nullptr);
}

std::vector<Ref<Collider>> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                               const Quaternion& orientation, int32_t layerMask,
                                               QueryTriggerInteraction qti) {
  std::vector<Ref<Collider>> found;
  // Same choice of output as OverlapSphere, with the vector as the target.
  PhysicsScene::Get().OverlapBoxQuery(center, halfExtents, orientation, layerMask, qti, {}, &found);
  return found;
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                std::span<Ref<Collider>> results, const Quaternion& orientation,
                                int32_t layerMask, QueryTriggerInteraction qti) {
  // Writes straight to the caller's span, so its size caps the result.
  return PhysicsScene::Get().OverlapBoxQuery(center, halfExtents, orientation, layerMask, qti,
                                             results, nullptr);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int32_t layerMask,
                          QueryTriggerInteraction qti) {
  // One slot is enough for a yes or no answer, as a single collider found already makes the count
  // 1. With default arguments this check skips layer 2, because its mask is DefaultRaycastLayers,
  // while OverlapSphere defaults to AllLayers; the two can therefore disagree about the same
  // sphere.
  Ref<Collider> one[1];
  return PhysicsScene::Get().OverlapSphereQuery(position, radius, layerMask, qti, one, nullptr) > 0;
}

}  // namespace QuarnEngine
