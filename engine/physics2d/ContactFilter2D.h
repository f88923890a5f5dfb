// ContactFilter2D: which colliders a 2D query or contact read reports (triggers, layers, depth,
// normal angle).
#pragma once

#include <cstdint>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

class Collider2D;
class GameObject;

// A value type. Default: nothing filtered except trigger colliders (useTriggers false).
// Depth is the z of the collider's transform position; normal angles are degrees in 0..360,
// measured anticlockwise from +x.
struct ContactFilter2D {
  bool useTriggers = false;
  bool useLayerMask = false;
  bool useDepth = false;
  bool useOutsideDepth = false;
  bool useNormalAngle = false;
  bool useOutsideNormalAngle = false;
  int32_t layerMask = 0;
  float minDepth = -Mathf::Infinity;
  float maxDepth = Mathf::Infinity;
  float minNormalAngle = 0.0f;
  float maxNormalAngle = 0.0f;

  // A filter that lets everything through (triggers included).
  static ContactFilter2D NoFilter();

  ContactFilter2D& SetLayerMask(int32_t mask);
  ContactFilter2D& ClearLayerMask();
  ContactFilter2D& SetDepth(float min, float max);
  ContactFilter2D& ClearDepth();
  ContactFilter2D& SetNormalAngle(float min, float max);
  ContactFilter2D& ClearNormalAngle();

  bool isFiltering() const;
  // True when the filter rejects the collider (trigger, layer or depth) or the normal.
  bool IsFilteringTrigger(const Collider2D& collider) const;
  bool IsFilteringLayerMask(const GameObject& object) const;
  bool IsFilteringDepth(const GameObject& object) const;
  bool IsFilteringNormalAngle(const Vector2& normal) const;
  bool IsFilteringNormalAngle(float angle) const;
  // True when the collider passes the trigger, layer and depth tests.
  bool Accepts(const Collider2D& collider) const;
};

}  // namespace QuarnEngine
