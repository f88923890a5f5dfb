// Light: settings and the light list.
#include "engine/graphics/Light.h"

#include <algorithm>

#include "engine/graphics/GraphicsModule.h"

namespace QuarnEngine {

// Keeps a light in the shared light list while it is enabled, with registered_ recording its
// membership. A copy takes the settings but not that flag, so it starts unregistered and joins
// through its own enable call.
Light::Light(const Light& other)
    : Behaviour(other),
      type_(other.type_),
      color_(other.color_),
      intensity_(other.intensity_),
      shadows_(other.shadows_),
      shadowStrength_(other.shadowStrength_),
      range_(other.range_),
      cullingMask_(other.cullingMask_) {}

Light::~Light() {
  if (registered_) GraphicsInternal::Lights().Remove(this);
}

void Light::SetShadowStrength(float value) noexcept {
  // A value of 1.5 is stored as 1, and -0.2 as 0.
  shadowStrength_ = std::clamp(value, 0.0f, 1.0f);
}

void Light::OnComponentEnable() {
  if (!registered_) GraphicsInternal::Lights().Add(this);
  registered_ = true;
}

void Light::OnComponentDisable() {
  if (registered_) GraphicsInternal::Lights().Remove(this);
  registered_ = false;
}

void Light::OnComponentDestroy() {
  OnComponentDisable();
}

}  // namespace QuarnEngine
