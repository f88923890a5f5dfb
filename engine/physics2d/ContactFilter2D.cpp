// ContactFilter2D: the trigger, layer, depth and normal-angle tests.
#include "engine/physics2d/ContactFilter2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"

namespace QuarnEngine {

// Decides whether a collider or contact normal passes a set of optional tests. Each setter stores
// its limits and switches its test on, and returns the filter so calls can be chained. The
// IsFiltering methods return true for rejection, and Accepts combines the trigger, layer and depth
// ones; normals have to be tested separately.
ContactFilter2D ContactFilter2D::NoFilter() {
  ContactFilter2D f;
  f.useTriggers = true;
  return f;
}

ContactFilter2D& ContactFilter2D::SetLayerMask(int32_t mask) {
  layerMask = mask;
  useLayerMask = true;
  return *this;
}
ContactFilter2D& ContactFilter2D::ClearLayerMask() {
  // The mask value stays stored but is ignored while the flag is off.
  useLayerMask = false;
  return *this;
}
ContactFilter2D& ContactFilter2D::SetDepth(float min, float max) {
  minDepth = min;
  maxDepth = max;
  useDepth = true;
  return *this;
}
ContactFilter2D& ContactFilter2D::ClearDepth() {
  minDepth = -Mathf::Infinity;
  maxDepth = Mathf::Infinity;
  useDepth = false;
  return *this;
}
ContactFilter2D& ContactFilter2D::SetNormalAngle(float min, float max) {
  minNormalAngle = min;
  maxNormalAngle = max;
  useNormalAngle = true;
  return *this;
}
ContactFilter2D& ContactFilter2D::ClearNormalAngle() {
  minNormalAngle = maxNormalAngle = 0.0f;
  useNormalAngle = false;
  return *this;
}

bool ContactFilter2D::isFiltering() const {
  return !useTriggers || useLayerMask || useDepth || useNormalAngle;
}

bool ContactFilter2D::IsFilteringTrigger(const Collider2D& collider) const {
  return !useTriggers && collider.isTrigger();
}

bool ContactFilter2D::IsFilteringLayerMask(const GameObject& object) const {
  if (!useLayerMask) return false;
  // The mask has one bit per layer: mask 5 lets layers 0 and 2 through and rejects layer 1. The
  // unsigned cast shifts in zeros, and the & 31 keeps the shift within the 32 bits.
  return ((static_cast<uint32_t>(layerMask) >> (object.layer() & 31)) & 1u) == 0;
}

bool ContactFilter2D::IsFilteringDepth(const GameObject& object) const {
  if (!useDepth) return false;
  float z = object.transformPtr()->position().z;
  // Limits given in reverse order still form a range; both ends count as inside.
  float lo = std::fmin(minDepth, maxDepth), hi = std::fmax(minDepth, maxDepth);
  bool inside = z >= lo && z <= hi;
  return useOutsideDepth ? inside : !inside;
}

bool ContactFilter2D::IsFilteringNormalAngle(float angle) const {
  if (!useNormalAngle) return false;
  // fmod keeps the sign, so negative results are moved up a turn: -90 becomes 270, and 450 becomes
  // 90.
  float a = std::fmod(angle, 360.0f);
  if (a < 0) a += 360.0f;
  bool inside = a >= minNormalAngle && a <= maxNormalAngle;
  return useOutsideNormalAngle ? inside : !inside;
}

bool ContactFilter2D::IsFilteringNormalAngle(const Vector2& normal) const {
  // atan2 gives -180 to 180 degrees, which the other overload wraps; a normal of (0, -1) is tested
  // as 270.
  return IsFilteringNormalAngle(std::atan2(normal.y, normal.x) * (180.0f / Mathf::PI));
}

bool ContactFilter2D::Accepts(const Collider2D& collider) const {
  const GameObject* go = collider.gameObjectPtr();
  // Without an object there is no layer or depth to test, so the collider is rejected even by an
  // open filter.
  if (!go) return false;
  return !IsFilteringTrigger(collider) && !IsFilteringLayerMask(*go) && !IsFilteringDepth(*go);
}

}  // namespace QuarnEngine
