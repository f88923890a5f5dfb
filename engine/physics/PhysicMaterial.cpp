// PhysicMaterial: value clamping and the combine rule of two surfaces.
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>
#include <memory>

namespace QuarnEngine {

// Holds the surface values within their ranges and decides how two touching surfaces merge them.
// Each setter raises version_, even when the value is unchanged, because the scene detects edits
// by comparing that number. Dominant picks the mode for a pair, and Combine then applies it to the
// two values.
PhysicMaterial::PhysicMaterial() = default;
PhysicMaterial::PhysicMaterial(std::string name) : Object(std::move(name)) {}

namespace {
float Friction(float v) {
  // The test is false for NaN too, so NaN becomes 0; there is no upper limit, and 1.5 stays 1.5.
  return v >= 0.0f ? v : 0.0f;
}
}  // namespace

void PhysicMaterial::SetDynamicFriction(float value) {
  dynamicFriction_ = Friction(value);
  ++version_;
}
void PhysicMaterial::SetStaticFriction(float value) {
  staticFriction_ = Friction(value);
  ++version_;
}
void PhysicMaterial::SetBounciness(float value) {
  bounciness_ = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
  ++version_;
}
void PhysicMaterial::SetFrictionCombine(PhysicMaterialCombine value) {
  frictionCombine_ = value;
  ++version_;
}
void PhysicMaterial::SetBounceCombine(PhysicMaterialCombine value) {
  bounceCombine_ = value;
  ++version_;
}

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine mode) {
  switch (mode) {
    case PhysicMaterialCombine::Average:
      return (a + b) * 0.5f;
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

PhysicMaterialCombine PhysicMaterial::Dominant(PhysicMaterialCombine a, PhysicMaterialCombine b) {
  // The ranks differ from the enum's numbers, where Multiply is 1 and Minimum is 2, so comparing
  // the raw values would pick the wrong winner. For Minimum against Multiply the ranks are 1 and
  // 2: Multiply wins, and Combine(0.5, 0.4) gives 0.2.
  auto rank = [](PhysicMaterialCombine m) {
    switch (m) {
      case PhysicMaterialCombine::Average:
        return 0;
      case PhysicMaterialCombine::Minimum:
        return 1;
      case PhysicMaterialCombine::Multiply:
        return 2;
      case PhysicMaterialCombine::Maximum:
        return 3;
    }
    return 0;
  };
  return rank(a) >= rank(b) ? a : b;
}

Ref<Object> PhysicMaterial::CloneObject() const {
  // The copy takes over the current version_ as well as the surface values.
  return Ref<Object>(std::make_shared<PhysicMaterial>(*this));
}

}  // namespace QuarnEngine
