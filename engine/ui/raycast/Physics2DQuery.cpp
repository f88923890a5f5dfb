// Physics2DQuery: ray intersections with 2D colliders through the 2D physics module.
#include "engine/ui/raycast/Physics2DQuery.h"

#include <cmath>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"

namespace QuarnEngine::UIInternal {

// Turns a 3D ray into a 2D point query by intersecting it with the z = 0 plane and asking 2D
// physics which colliders overlap that point. All hits therefore share one point, normal and
// distance, and their order is the overlap query's.
std::vector<Hit2D> Physics2DQuery::RayIntersectionAll(const Ray& ray, float distance,
                                                      int32_t layerMask) {
  std::vector<Hit2D> hits;
  const Vector3 d = ray.direction();
  if (std::fabs(d.z) < 1e-8f) return hits;
  // From z = -10 with a direction z of 0.5 the crossing is at t = 20.
  const float t = -ray.origin().z / d.z;
  if (t < 0.0f || t > distance) return hits;
  const Vector3 p = ray.GetPoint(t);
  for (const auto& collider : Physics2D::OverlapPointAll(Vector2(p.x, p.y), layerMask)) {
    if (!collider) continue;
    Hit2D hit;
    hit.gameObject = collider->gameObject();
    hit.point = p;
    // The normal faces back against the ray's z direction.
    hit.normal = Vector3(0.0f, 0.0f, d.z > 0.0f ? -1.0f : 1.0f);
    hit.distance = t;
    hits.push_back(std::move(hit));
  }
  return hits;
}

Ref<GameObject> Physics2DQuery::FirstRayIntersection(const Ray& ray, float distance,
                                                     int32_t layerMask) {
  auto hits = RayIntersectionAll(ray, distance, layerMask);
  return hits.empty() ? Ref<GameObject>() : hits.front().gameObject;
}

}  // namespace QuarnEngine::UIInternal
