// PhysicsMaterial2D: value clamping.
#include "engine/physics2d/PhysicsMaterial2D.h"

#include <algorithm>
#include <memory>

namespace QuarnEngine {

// Clamps friction and bounciness as they are stored and raises version_ on each set, even when the
// value is unchanged, so comparing versions reveals an edit.
PhysicsMaterial2D::PhysicsMaterial2D() = default;
PhysicsMaterial2D::PhysicsMaterial2D(std::string name) : Object(std::move(name)) {}

void PhysicsMaterial2D::SetFriction(float value) {
  friction_ = value >= 0.0f ? value : 0.0f;
  ++version_;
}

void PhysicsMaterial2D::SetBounciness(float value) {
  // NaN fails the comparison and becomes 0; 1.7 becomes 1.
  bounciness_ = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
  ++version_;
}

Ref<Object> PhysicsMaterial2D::CloneObject() const {
  return Ref<Object>(std::make_shared<PhysicsMaterial2D>(*this));
}

}  // namespace QuarnEngine
