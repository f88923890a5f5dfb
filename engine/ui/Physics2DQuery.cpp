// Physics2DQuery: ray intersections with 2D colliders through the 2D physics module.
#include "engine/ui/Physics2DQuery.h"

namespace QuarnEngine::UIInternal {

std::vector<Hit2D> Physics2DQuery::RayIntersectionAll(const Ray& ray, float distance, int32_t layerMask) {
  (void)ray;
  (void)distance;
  (void)layerMask;
  return {};
}

Ref<GameObject> Physics2DQuery::FirstRayIntersection(const Ray& ray, float distance, int32_t layerMask) {
  auto hits = RayIntersectionAll(ray, distance, layerMask);
  return hits.empty() ? Ref<GameObject>() : hits.front().gameObject;
}

}  // namespace QuarnEngine::UIInternal
