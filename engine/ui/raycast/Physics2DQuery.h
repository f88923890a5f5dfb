// Physics2DQuery: the UI module's ray queries against 2D colliders (mouse messages and the 2D
// physics ray caster of the event system), kept in one place (internal).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine::UIInternal {

struct Hit2D {
  Ref<GameObject> gameObject;
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
};

class Physics2DQuery {
 public:
  // The 2D colliders (on layers of `layerMask`) under the point where the 3D ray crosses the
  // world's z = 0 plane (where 2D physics lives), when that is within `distance`.
  static std::vector<Hit2D> RayIntersectionAll(const Ray& ray, float distance, int32_t layerMask);
  static Ref<GameObject> FirstRayIntersection(const Ray& ray, float distance, int32_t layerMask);
};

}  // namespace QuarnEngine::UIInternal
