// PhysicsMaterial2D: friction and bounciness of a 2D collider's surface.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace QuarnEngine {

// A shared data asset (std::make_shared<PhysicsMaterial2D>()). Two touching surfaces combine
// friction as the square root of the product and bounciness as the larger value. Edits take
// effect at the next physics step. Negative values are taken as 0; bounciness is at most 1.
class PhysicsMaterial2D : public Object {
 public:
  PhysicsMaterial2D();
  explicit PhysicsMaterial2D(std::string name);
  PhysicsMaterial2D(const PhysicsMaterial2D& other) = default;

  float friction() const noexcept { return friction_; }
  void SetFriction(float value);
  float bounciness() const noexcept { return bounciness_; }
  void SetBounciness(float value);
  uint32_t version() const noexcept { return version_; }

 protected:
  Ref<Object> CloneObject() const override;

 private:
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;
  uint32_t version_ = 1;
};

}  // namespace QuarnEngine
