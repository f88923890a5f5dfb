// InputControl: naming and magnitude of controls.
#include "engine/input/InputControl.h"

#include <cmath>

#include "engine/input/InputDevice.h"

namespace QuarnEngine {

// Builds a control's identity, its full path and its strength of actuation. The path is put
// together on each call from the owning device's current name.
InputControl::InputControl(InputDevice* device, Kind kind, std::string name,
                           std::string controlPath, std::string displayName)
    : device_(device),
      kind_(kind),
      name_(std::move(name)),
      controlPath_(std::move(controlPath)),
      displayName_(std::move(displayName)) {}

std::string InputControl::path() const {
  return (device_ ? device_->path() : std::string()) + "/" + controlPath_;
}

// Scalar kinds look at x alone and drop the sign: an axis at -0.8 gives 0.8, while a vector (0.6,
// 0.8) gives its length, 1.
float InputControl::EvaluateMagnitude() const {
  switch (kind_) {
    case Kind::Vector2:
      return value_.magnitude();
    case Kind::Integer:
    case Kind::Axis:
    case Kind::Button:
      return std::fabs(value_.x);
  }
  return 0.0f;
}

// Name and control path are the same text because a key is not nested in another control.
KeyControl::KeyControl(InputDevice* device, Key key)
    : ButtonControl(device, KeyControlName(key), KeyControlName(key), KeyDisplayName(key)),
      key_(key) {}

}  // namespace QuarnEngine
