// PhysicMaterial: friction and bounciness of a 3D collider's surface and how two surfaces
// combine them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace QuarnEngine {

// When two colliders touch, the combine mode of higher priority wins:
// Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

// A shared data asset. Make it with std::make_shared<PhysicMaterial>() (or the name form) and
// assign it to colliders through Collider::SetSharedMaterial; edits take effect at the next
// physics step for every collider that uses it. Friction values below 0 are taken as 0,
// bounciness is clamped to 0..1.
class PhysicMaterial : public Object {
 public:
  PhysicMaterial();
  explicit PhysicMaterial(std::string name);
  PhysicMaterial(const PhysicMaterial& other) = default;

  float dynamicFriction() const noexcept { return dynamicFriction_; }
  void SetDynamicFriction(float value);
  float staticFriction() const noexcept { return staticFriction_; }
  void SetStaticFriction(float value);
  float bounciness() const noexcept { return bounciness_; }
  void SetBounciness(float value);
  PhysicMaterialCombine frictionCombine() const noexcept { return frictionCombine_; }
  void SetFrictionCombine(PhysicMaterialCombine value);
  PhysicMaterialCombine bounceCombine() const noexcept { return bounceCombine_; }
  void SetBounceCombine(PhysicMaterialCombine value);

  // Increases on every change; the physics scene compares it to refresh its surfaces.
  uint32_t version() const noexcept { return version_; }

  // Combines two values by `mode` (the physics scene's rule, exposed for tests and tools).
  static float Combine(float a, float b, PhysicMaterialCombine mode);
  // The winning mode of two (higher priority wins, see above).
  static PhysicMaterialCombine Dominant(PhysicMaterialCombine a, PhysicMaterialCombine b);

 protected:
  Ref<Object> CloneObject() const override;

 private:
  float dynamicFriction_ = 0.6f;
  float staticFriction_ = 0.6f;
  float bounciness_ = 0.0f;
  PhysicMaterialCombine frictionCombine_ = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine_ = PhysicMaterialCombine::Average;
  uint32_t version_ = 1;
};

}  // namespace QuarnEngine
